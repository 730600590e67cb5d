// The feature tree model over the in-memory node map: the item-model contract over the reader's whole node map,
// trees from depth sequences (also those a reader should never send), failures of the node walk, bounded node
// counts, and roles, orientations and flags.

#include "FeatureTreeFixture.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <climits>
#include <cstring>

namespace {

using namespace featuretreetest;

// Counts what the model tester reports while it lives.
class TesterReports {
public:
    // Qt's message handler is a plain function pointer without a context, so the count and the
    // former handler are static. Just one object may live at a time: a second would reset the
    // count and take this handler for the former one.
    TesterReports() { s_count = 0, s_previous = qInstallMessageHandler(handler); }
    ~TesterReports() { qInstallMessageHandler(s_previous); }
    int count() const { return s_count; }

private:
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        // Counts messages of the model tester's category, apart from debug output, and prints them
        // for the test log. Other messages are dropped while the object lives. The category
        // pointer may be null and is tested first.
        if (context.category && std::strcmp(context.category, "qt.modeltest") == 0 && type != QtDebugMsg) {
            ++s_count;
            fprintf(stderr, "%s\n", qPrintable(text));
        }
    }
    static inline int s_count = 0;
    static inline QtMessageHandler s_previous = nullptr;
};

// "Name(child,child),Name" for the rows below `parent`.
QString shape(const TreeModel& model, const QModelIndex& parent = QModelIndex())
{
    QStringList rows;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        QString text = model.getItem(index)->nameText;
        // Brackets appear only around children, so a leaf is its bare name: Root with A (a1, a2)
        // and an empty B gives Root(A(a1,a2),B).
        if (model.rowCount(index) > 0)
            text += QLatin1Char('(') + shape(model, index) + QLatin1Char(')');
        rows << text;
    }
    return rows.join(QLatin1Char(','));
}

int depthOf(const TreeModel& model, const QModelIndex& parent = QModelIndex())
{
    // Counts levels, not edges: a model without rows gives 0, a single row 1, and Root(A(a)) gives
    // 3.
    int deepest = 0;
    for (int row = 0; row < model.rowCount(parent); ++row)
        deepest = std::max(deepest, 1 + depthOf(model, model.index(row, 0, parent)));
    return deepest;
}

std::vector<_QEL_NODE_INFO_> records(const std::vector<std::pair<const char*, int>>& nodes)
{
    std::vector<_QEL_NODE_INFO_> list;
    for (const auto& [name, depth] : nodes) {
        // Zeroing the record first and copying one byte less than the field holds guarantees a
        // terminated name. The type is the same throughout, so differences between the trees come
        // from the depths alone.
        _QEL_NODE_INFO_ record{};
        record.nNodeType = QelCam_NodeType_Category;
        record.nLevel = depth;
        std::strncpy(record.strName, name, sizeof record.strName - 1);
        list.push_back(record);
    }
    return list;
}

// A walk that answers these records, in the two calls the model makes.
std::function<int(_QEL_NODE_INFO_*, unsigned int*)> walkOf(std::vector<_QEL_NODE_INFO_> list)
{
    // The function holds its own copy of the records, as the list it was made from is usually a
    // temporary.
    return [list](_QEL_NODE_INFO_* nodes, unsigned int* count) {
        // A null buffer asks for the count. With a buffer, the count comes in as the room
        // available and goes out as the number written: room for 3 with 4 records copies 3 and
        // answers 3.
        if (nodes) {
            const unsigned int n = std::min<unsigned int>(*count, unsigned(list.size()));
            std::copy(list.begin(), list.begin() + n, nodes);
            *count = n;
        } else {
            *count = unsigned(list.size());
        }
        return 0;
    };
}

using TreeModelTest = ReaderFixture;

TEST_F(TreeModelTest, TheReadersNodeMapKeepsTheItemModelContract)
{
    const std::vector<std::string> walked = map->walkNames();
    // Has to exist before the model tester, which runs its first checks in its constructor. In
    // warning mode it reports by message and does not abort, so nobody would notice a breach
    // without this count.
    TesterReports reports;
    std::unique_ptr<TreeModel> model = loadedModel();
    QAbstractItemModelTester tester(model.get(), QAbstractItemModelTester::FailureReportingMode::Warning);
    EXPECT_EQ(reports.count(), 0);

    ASSERT_EQ(model->rowCount(), 1);
    const QModelIndex rootRow = model->index(0, 0);
    EXPECT_EQ(model->getItem(rootRow)->nameText, QStringLiteral("Root"));
    EXPECT_EQ(model->rowCount(rootRow), 15);
    EXPECT_EQ(model->getItem(model->index(0, 0, rootRow))->nameText, QStringLiteral("DeviceControl"));
    // Every node of the walk became one item, in walk order.
    std::vector<std::string> names;
    // Notes each item before its children, the order in which the walk lists them. It starts below
    // Root, so Root itself is not among the names.
    std::function<void(const QModelIndex&)> collect = [&](const QModelIndex& parent) {
        for (int row = 0; row < model->rowCount(parent); ++row) {
            const QModelIndex index = model->index(row, 0, parent);
            names.push_back(model->getItem(index)->nameText.toStdString());
            collect(index);
        }
    };
    collect(rootRow);
    EXPECT_EQ(names, walked);
    // One call asks for the count and the second fetches the records. The total over all functions
    // is 2 as well, so nothing else was asked.
    EXPECT_EQ(map->count("GetNodesEx"), 2);
    EXPECT_EQ(map->count(""), 2) << "building reads no value";
}

TEST_F(TreeModelTest, RecordsHangOnTheirNearestAncestor)
{
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, int>> nodes;
        const char* shape;
    };
    // A record belongs to the latest earlier one with a smaller depth. After A (1), x (3) and y
    // (2) both land under A, since x is no ancestor for y. z (3) after B (1) goes under B, not
    // under the older a (2). Negative depths count as 0: otherwise Root would hang under x (-4),
    // and INT_MIN would not sit beside Root.
    const Case cases[] = {
        {"root alone", {{"Root", 0}}, "Root"},
        {"two categories", {{"Root", 0}, {"A", 1}, {"a1", 2}, {"a2", 2}, {"B", 1}, {"b1", 2}}, "Root(A(a1,a2),B(b1))"},
        {"a jump down", {{"Root", 0}, {"A", 1}, {"x", 3}, {"y", 2}, {"B", 1}}, "Root(A(x,y),B)"},
        {"a stale branch", {{"Root", 0}, {"A", 1}, {"a", 2}, {"B", 1}, {"z", 3}}, "Root(A(a),B(z))"},
        {"negative depth", {{"x", -4}, {"Root", 0}, {"A", 1}}, "x,Root(A)"},
        {"first record deep", {{"x", 2}, {"y", 3}}, "x(y)"},
        {"two roots", {{"Root", 0}, {"A", 1}, {"Other", 0}, {"B", 1}}, "Root(A),Other(B)"},
        {"extreme depths", {{"Root", 0}, {"min", INT_MIN}, {"max", INT_MAX}, {"next", 1}}, "Root,min(max,next)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        map->setNodeList(walkOf(records(c.nodes)));
        // Created anew for each case, which sets the count back to 0.
        TesterReports reports;
        std::unique_ptr<TreeModel> model = loadedModel();
        QAbstractItemModelTester tester(model.get(), QAbstractItemModelTester::FailureReportingMode::Warning);
        EXPECT_EQ(shape(*model), QString::fromUtf8(c.shape));
        EXPECT_EQ(reports.count(), 0);
    }
}

TEST_F(TreeModelTest, AChainDeeperThanTheLimitStopsAtIt)
{
    std::vector<std::string> names;
    std::vector<std::pair<const char*, int>> nodes;
    for (int depth = 0; depth < 200; ++depth)
        names.push_back("n" + std::to_string(depth));
    // A loop of its own, after the names are complete: the nodes keep pointers into the strings,
    // and a growing vector moves its strings and would leave those pointers dangling.
    for (int depth = 0; depth < 200; ++depth)
        nodes.emplace_back(names[depth].c_str(), depth);
    map->setNodeList(walkOf(records(nodes)));
    std::unique_ptr<TreeModel> model = loadedModel();
    // Depths 0 to kMaxDepth are kept, which makes kMaxDepth + 1 levels. The chain of 200 must stay
    // longer than that, or the limit is never reached.
    EXPECT_EQ(depthOf(*model), TreeModel::kMaxDepth + 1);
    TesterReports reports;
    QAbstractItemModelTester tester(model.get(), QAbstractItemModelTester::FailureReportingMode::Warning);
    EXPECT_EQ(reports.count(), 0);
}

TEST_F(TreeModelTest, AFailedWalkLeavesOnlyTheRootAndIsLogged)
{
    struct Case {
        const char* what;
        std::function<void(Map&)> arrange;
        const char* line;
    };
    // The walk can fail at either of its two calls. A closed reader fails the first; the second
    // case answers 3 to the query for the count and then fails when the records are fetched. Each
    // has its own log line.
    const Case cases[] = {
        {"reader closed", [](Map& m) { m.setOpen(false); }, "QelCam_GetNodes failure, ret = 100100016"},
        {"second walk",
         [](Map& m) {
             m.setNodeList([](_QEL_NODE_INFO_* nodes, unsigned int* count) {
                 if (!nodes) {
                     *count = 3;
                     return 0;
                 }
                 return 100100049;
             });
         },
         "QelCam_GetNodes 2 failure, ret = 100100049"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange(*map);
        // Listens from before the load, and the comparison below takes the full list, so a further
        // log line would fail the test too.
        LogListener log;
        std::unique_ptr<TreeModel> model = loadedModel();
        // The root that remains is the invisible one holding the column titles: no row is shown,
        // yet the header still answers.
        EXPECT_EQ(model->rowCount(), 0);
        EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Value"));
        EXPECT_EQ(log.lines, QStringList{QString::fromUtf8(c.line)});
        // The map serves both cases, so the closed state and the replaced walk are undone here.
        map->setOpen(true);
        map->setNodeList({});
    }
}

TEST_F(TreeModelTest, NodeCountsOfTheReaderAreBounded)
{
    // A second walk that claims more than it was given room for, and a first count no memory could hold.
    struct Case {
        unsigned int counted;
        unsigned int claimed;
        int rows;
    };
    // In the first case the buffer has room for 3, 3 are written and 7 are claimed: the model must
    // stop at 3 and not read past its buffer. In the second the count of UINT_MAX is cut to
    // kMaxNodeRecords before memory is reserved, and the 5 records sent all arrive.
    for (const Case c : {Case{3, 7, 3}, Case{UINT_MAX, 5, 5}}) {
        SCOPED_TRACE(c.counted);
        unsigned int room = 0;
        map->setNodeList([&](_QEL_NODE_INFO_* nodes, unsigned int* count) {
            if (!nodes) {
                *count = c.counted;
                return 0;
            }
            // The incoming count is the size of the model's buffer. It is kept for the check after
            // the load.
            room = *count;
            const unsigned int n = std::min(room, c.claimed);
            for (unsigned int i = 0; i < n; ++i) {
                nodes[i] = _QEL_NODE_INFO_{};
                // Depth 0 makes each record a top-level row, so rowCount() equals the number of
                // records taken.
                nodes[i].nLevel = 0;
                std::snprintf(nodes[i].strName, sizeof nodes[i].strName, "n%u", i);
            }
            *count = c.claimed;
            return 0;
        });
        std::unique_ptr<TreeModel> model = loadedModel();
        EXPECT_EQ(room, std::min(c.counted, TreeModel::kMaxNodeRecords));
        EXPECT_EQ(model->rowCount(), c.rows);
    }
}

TEST_F(TreeModelTest, RolesOrientationsAndFlags)
{
    std::unique_ptr<TreeModel> model = loadedModel();
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Feature"));
    EXPECT_FALSE(model->headerData(0, Qt::Vertical).isValid());
    EXPECT_FALSE(model->headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());

    const QModelIndex name = find(*model, QStringLiteral("Gain"));
    const QModelIndex value = find(*model, QStringLiteral("Gain"), 1);
    ASSERT_TRUE(name.isValid());
    EXPECT_EQ(model->data(name, Qt::ToolTipRole).toString(), QStringLiteral("Gain"));
    // Cleared so that the next check can show that roles without an answer never go to the reader.
    map->clearCalls();
    EXPECT_FALSE(model->data(value, Qt::ToolTipRole).isValid());
    EXPECT_FALSE(model->data(value, Qt::DecorationRole).isValid());
    EXPECT_EQ(map->count(""), 0);
    EXPECT_EQ(model->data(value, Qt::EditRole), QVariant(0.0));
    // A request for the edit value costs exactly one read.
    EXPECT_EQ(map->count("GetFloatValueEx", "Gain"), 1);

    const QModelIndex category = find(*model, QStringLiteral("AcquisitionControl"));
    const QModelIndex categoryValue = model->sibling(category.row(), 1, category);
    EXPECT_FALSE(model->index(0, 0, categoryValue).isValid()) << "value cells have no children";
    EXPECT_EQ(model->rowCount(categoryValue), 0);
    EXPECT_GT(model->rowCount(category), 0);
    // The parent of a cell in the value column is the category's cell in column 0, since only that
    // column carries children.
    EXPECT_EQ(model->parent(model->index(0, 1, category)), category);

    EXPECT_TRUE(model->flags(value) & Qt::ItemIsEditable);
    EXPECT_FALSE(model->flags(name) & Qt::ItemIsEditable);
    EXPECT_TRUE(model->flags(name) & Qt::ItemIsDragEnabled);
    EXPECT_EQ(model->flags(QModelIndex()), Qt::NoItemFlags);

    QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
    map->clearCalls();
    // Neither an invalid value nor a role other than EditRole may write or emit a signal; both
    // checks follow below.
    EXPECT_FALSE(model->setData(value, QVariant(), Qt::EditRole));
    EXPECT_FALSE(model->setData(value, 2.0, Qt::ToolTipRole));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(map->writes().empty());
    EXPECT_TRUE(model->setData(value, 2.5, Qt::EditRole));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(map->writes(), std::vector<std::string>{"Gain=2.5"});
    EXPECT_EQ(model->data(value, Qt::DisplayRole), QVariant(2.5)) << "the next read shows the reader's value";

    // The spy can record the orientation argument of headerDataChanged only if its type is
    // registered, so this comes before the spy.
    qRegisterMetaType<Qt::Orientation>();
    QSignalSpy header(model.get(), &QAbstractItemModel::headerDataChanged);
    // A title is accepted for the horizontal header and EditRole alone. It is read back under
    // DisplayRole, the default of headerData().
    EXPECT_FALSE(model->setHeaderData(1, Qt::Horizontal, QStringLiteral("x"), Qt::DisplayRole));
    EXPECT_FALSE(model->setHeaderData(1, Qt::Vertical, QStringLiteral("x"), Qt::EditRole));
    EXPECT_TRUE(model->setHeaderData(1, Qt::Horizontal, QStringLiteral("Wert"), Qt::EditRole));
    EXPECT_EQ(header.count(), 1);
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Wert"));
}

TEST_F(TreeModelTest, StructureOperationsKeepTheContract)
{
    map->setNodeList(walkOf(records({{"Root", 0}, {"A", 1}, {"a", 2}, {"B", 1}})));
    std::unique_ptr<TreeModel> model = loadedModel();
    TesterReports reports;
    // Stays attached through the operations below and checks the model at each signal, so a
    // missing or wrong begin or end call would be counted.
    QAbstractItemModelTester tester(model.get(), QAbstractItemModelTester::FailureReportingMode::Warning);
    const QModelIndex rootRow = model->index(0, 0);
    // Two rows go in between A and B, which makes 4. A position of 9 lies beyond them and is
    // refused without a change.
    EXPECT_TRUE(model->insertRows(1, 2, rootRow));
    EXPECT_EQ(model->rowCount(rootRow), 4);
    EXPECT_FALSE(model->insertRows(9, 1, rootRow));
    EXPECT_TRUE(model->removeRows(1, 2, rootRow));
    EXPECT_EQ(shape(*model), QStringLiteral("Root(A(a),B)"));
    // The range from 1 with 5 rows runs past the 2 that exist. It is refused as a whole, not cut
    // to what fits.
    EXPECT_FALSE(model->removeRows(1, 5, rootRow));
    EXPECT_TRUE(model->insertColumns(2, 1));
    EXPECT_EQ(model->columnCount(), 3);
    EXPECT_TRUE(model->removeColumns(2, 1));
    // Removes the last two columns, after which the model must report itself empty although its
    // items had rows before.
    EXPECT_TRUE(model->removeColumns(0, 2));
    EXPECT_EQ(model->columnCount(), 0);
    EXPECT_EQ(model->rowCount(), 0) << "no column left: no row either";
    EXPECT_EQ(reports.count(), 0);
}

} // namespace
