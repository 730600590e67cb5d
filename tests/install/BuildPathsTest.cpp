// The search of installed files for the build's folders, on small libraries whose strings lie as a compiler lays
// them out: in a sanitizer build it passes over the sanitizer's records of source files, whatever precedes them, and
// its descriptions of classes without a name (lambdas) by their source files, and still finds every other path of the
// folder; in a plain build it passes over nothing.
#include "InstallTestSupport.h"

#include <qeltest/Sanitizer.h>
#include <qeltest/TempDir.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace fs = std::filesystem;
using namespace installtest;

TEST(BuildPathSearch, PassesOverOnlyTheSanitizerRecordsOfSourceFiles)
{
#if !defined(__x86_64__)
    GTEST_SKIP() << "the libraries are written in x86-64 assembly";
#endif
    const qeltest::TempDir dir("build-paths");
    const std::string folder = dir.path().string();
    const std::string unit = folder + "/core/Unit.cpp";
    // The read-only data of each library, and what points at its string: a record's pointer (a relative relocation
    // in a library) or code that reads the string by its own offset.
    const std::string record = "\t.data\n\t.balign 8\n\t.quad .Lstring\n\t.long 12\n\t.long 5\n";
    const std::string code = "\t.text\n\tlea .Lstring(%rip), %rax\n\tret\n";
    const struct {
        const char* name;
        std::string data;
        std::string pointer;
        bool isRecord;
    } cases[] = {
        // AddressSanitizer's constant of sixteen 0xf5 bytes ends the unit before, as it often does.
        {"after_sanitizer_constant", "\t.fill 16, 1, 0xf5\n.Lstring:\n\t.string \"" + unit + "\"\n", record, true},
        {"after_nul", "\t.fill 16, 1, 0\n.Lstring:\n\t.string \"" + unit + "\"\n", record, true},
        {"included_file", "\t.fill 16, 1, 0xf5\n.Lstring:\n\t.string \"" + folder + "/core/internal/Kernels.inl\"\n",
         record, true},
        {"not_a_source_file", "\t.fill 16, 1, 0\n.Lstring:\n\t.string \"" + folder + "/share/data\"\n", record, false},
        {"read_by_code", "\t.fill 16, 1, 0\n.Lstring:\n\t.string \"" + unit + "\"\n", code, false},
        {"inside_another_string", "\t.fill 16, 1, 0\n.Lstring:\n\t.string \"cd " + unit + "\"\n", record, false},
        // clang's UndefinedBehaviorSanitizer describes a lambda's class, or another class without a name, by the
        // place it is written: the kind and detail of a class, then the name in quotes, of the class, of a template
        // of it or of an alias of either.
        {"lambda_type",
         "\t.fill 16, 1, 0xf5\n.Lstring:\n\t.short -1, 0\n\t.string \"'(lambda at " + unit + ":249:79)'\"\n", record,
         true},
        {"lambdas_in_template_type",
         "\t.fill 16, 1, 0\n.Lstring:\n\t.short -1, 0\n\t.string \"'Holder<(lambda at " + unit +
             ":7:14), const (lambda at " + folder + "/core/internal/Kernels.inl:12:3)>'\"\n",
         record, true},
        {"alias_of_lambdas_template_type",
         "\t.fill 16, 1, 0\n.Lstring:\n\t.short -1, 0\n\t.string \"'Deleter' (aka 'Deleter<(lambda at " + unit +
             ":9:2), (Policy)2U>')\"\n",
         record, true},
        {"unnamed_struct_type",
         "\t.fill 16, 1, 0\n.Lstring:\n\t.short -1, 0\n\t.string \"'const struct (unnamed struct at " + unit +
             ":103:11)'\"\n",
         record, true},
        {"lambda_type_read_by_code",
         "\t.fill 16, 1, 0\n.Lstring:\n\t.short -1, 0\n\t.string \"'(lambda at " + unit + ":249:79)'\"\n", code, false},
        // A function's name in a template of a lambda, as __PRETTY_FUNCTION__ gives it, is the program's own text.
        {"lambda_in_function_name",
         "\t.fill 16, 1, 0\n.Lstring:\n\t.string \"void Holder<(lambda at " + unit + ":4:28)>::call()\"\n", record,
         false},
        {"lambda_type_not_at_a_source_file",
         "\t.fill 16, 1, 0\n.Lstring:\n\t.short -1, 0\n\t.string \"'(lambda at " + folder + "/share/data:1:2)'\"\n",
         record, false},
    };
    fs::create_directories(dir / "src");
    fs::create_directories(dir / "lib");
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        const fs::path source = dir / ("src/" + std::string(c.name) + ".s");
        qeltest::writeFile(source, "\t.section .rodata, \"a\"\n\t.balign 32\n" + c.data + c.pointer);
        const std::vector<std::string> argv = {setting("QEL_C_COMPILER"),
                                               "-shared",
                                               "-nostdlib",
                                               "-o",
                                               (dir / ("lib/lib" + std::string(c.name) + ".so")).string(),
                                               source.string()};
        const Result built = run(argv);
        ASSERT_EQ(built.exitCode, 0) << describe(argv, built);
        if (!c.isRecord || qeltest::kSanitizer == qeltest::Sanitizer::None)
            expected.push_back("lib" + std::string(c.name) + ".so holds " + folder);
    }
    auto found = filesHolding(dir / "lib", {folder});
    std::sort(found.begin(), found.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected) << "built with " << qeltest::sanitizerName();
}
