#!/usr/bin/env bash
# Checks the dynamic symbols of every library of the build against the export list kept beside its sources
# (see qel_apply_export_list in QelHelpers.cmake).
#   qel_check_exports.sh <manifest> <source dir> <scratch dir>
# The manifest has one line per library: target name|library file|export list file.
set -uo pipefail

manifest=$1
source_dir=$2
scratch_dir=$3
mkdir -p "$scratch_dir"
failures=0

# Entries of a list: whitespace-separated words outside '#' comments.
read_entries() {
    sed -e 's/#.*//' "$1" | tr -s ' \t\r' '\n' | sed -e '/^$/d'
}

defined_symbols() {
    nm -D --defined-only --format=posix "$1" | awk '{print $1}' | sort -u
}

is_pattern() {
    [[ $1 == *[\*\?\[]* ]]
}

# Symbols every ELF file defines unless a version script hides them; the library's own linker, not its code.
is_linker_symbol() {
    case $1 in
    _edata | _end | __bss_start | _init | _fini) return 0 ;;
    esac
    return 1
}

# A start for a missing list: C names as they are, C++ names grouped by their outermost namespace or class, the
# standard library's instantiations and typeinfo left out.
suggest_entries() {
    local symbol kind length rest name
    while read -r symbol; do
        is_linker_symbol "$symbol" && continue
        case $symbol in
        _ZNSt* | _ZNKSt* | _ZSt* | _ZT[ISV]St* | _ZT[ISV]NSt* | _ZZ* | _ZN9__gnu_cxx* | _ZNK9__gnu_cxx* | _ZGV*)
            continue
            ;;
        esac
        if [[ $symbol =~ ^(_ZNK?|_ZT[ISV]N?)([0-9]+)(.*)$ ]]; then
            kind=${BASH_REMATCH[1]}
            length=${BASH_REMATCH[2]}
            rest=${BASH_REMATCH[3]}
            name=${length}${rest:0:length}
            case $kind in
            _ZN | _ZNK) echo "${kind}${name}*" ;;
            _ZTIN | _ZTSN | _ZTVN) echo "_ZT[ISV]N${name}*" ;;
            *) echo "_ZT[ISV]${name}" ;;
            esac
        else
            echo "$symbol"
        fi
    done | sort -u
}

check_library() {
    local target=$1 library=$2 list=$3
    local relative=${list#"$source_dir"/}
    local symbols symbol entry matched problems=() entries=() exported=()

    if [[ ! -f $library ]]; then
        echo "FAIL $target: $library is not built"
        return 1
    fi
    symbols=$(defined_symbols "$library")

    if [[ ! -f $list ]]; then
        local suggestion=$scratch_dir/$target.exports
        {
            echo "# What $target offers to other modules, one symbol or glob pattern a line (see QelHelpers.cmake)."
            echo "$symbols" | suggest_entries
        } >"$suggestion"
        echo "FAIL $target: no export list. Create $relative with the symbols and glob patterns of the library's"
        echo "     interface, one a line. A start, made from what the library exports now (keep only its own"
        echo "     interface, e.g. drop third-party namespaces), is in $suggestion:"
        sed -e 's/^/         /' "$suggestion"
        return 1
    fi

    mapfile -t entries < <(read_entries "$list")
    mapfile -t exported <<<"$symbols"
    # Every exported symbol is named by the list.
    for symbol in "${exported[@]}"; do
        [[ -z $symbol ]] && continue
        matched=0
        for entry in "${entries[@]}"; do
            # shellcheck disable=SC2053 # the entry is a glob pattern
            if [[ $symbol == $entry ]]; then
                matched=1
                break
            fi
        done
        ((matched)) || problems+=("exported but not in the list: $symbol  ($(c++filt "$symbol"))")
    done
    # Every entry of the list is exported: a plain name as it stands, a pattern at least once.
    for entry in "${entries[@]}"; do
        matched=0
        for symbol in "${exported[@]}"; do
            # shellcheck disable=SC2053
            if [[ -n $symbol && $symbol == $entry ]]; then
                matched=1
                break
            fi
        done
        if ((!matched)); then
            if is_pattern "$entry"; then
                problems+=("pattern matches no exported symbol (remove it, or export what it names): $entry")
            else
                problems+=("listed but not exported (mark it QEL_EXPORT, or remove it): $entry")
            fi
        fi
    done

    if ((${#problems[@]})); then
        echo "FAIL $target ($relative):"
        printf '     %s\n' "${problems[@]}"
        echo "     An export that belongs to the library's interface goes into $relative (a name or a glob"
        echo "     pattern a line); anything else stays hidden (no QEL_EXPORT)."
        return 1
    fi
    echo "ok   $target: $(echo "$symbols" | grep -c .) symbols as $relative lists"
}

count=0
while IFS='|' read -r target library list; do
    [[ -z $target ]] && continue
    count=$((count + 1))
    check_library "$target" "$library" "$list" || failures=$((failures + 1))
done <"$manifest"

echo "$count libraries checked, $failures failed"
((failures == 0))
