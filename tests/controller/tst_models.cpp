// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "controller/filelistmodel.h"
#include "controller/previewmodel.h"

#include <QAbstractItemModelTester>
#include <QTest>

namespace {
// Records the structural signals of a model as short texts.
QStringList *recordSignals(QAbstractItemModel &model)
{
    // The log sits on the heap so the lambdas below can keep appending to it after this function
    // returns; the caller gets a read-only view and never deletes it.
    auto *log = new QStringList;
    // The log is freed together with the model, so the pointer a test holds stays valid only while
    // that model is alive.
    QObject::connect(&model, &QObject::destroyed, [log] { delete log; });
    // Rows are zero-based and inclusive: appending one path to a list of two logs "inserted 2-2".
    QObject::connect(&model, &QAbstractItemModel::rowsInserted,
                     [log](const QModelIndex &, int first, int last) {
                         *log << QStringLiteral("inserted %1-%2").arg(first).arg(last);
                     });
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved,
                     [log](const QModelIndex &, int first, int last) {
                         *log << QStringLiteral("removed %1-%2").arg(first).arg(last);
                     });
    // The roles argument is ignored; the entry gives the top-left and bottom-right cells as
    // row,column, so "changed 0,1-2,1" covers rows 0 to 2 of column 1 only.
    QObject::connect(&model, &QAbstractItemModel::dataChanged,
                     [log](const QModelIndex &tl, const QModelIndex &br) {
                         *log << QStringLiteral("changed %1,%2-%3,%4")
                                     .arg(tl.row()).arg(tl.column()).arg(br.row()).arg(br.column());
                     });
    // A reset carries no range, so it is logged by name alone.
    QObject::connect(&model, &QAbstractItemModel::modelReset, [log] { *log << "reset"; });
    return log;
}

// Gives one "from>to" text per row, which lets a whole preview be compared in one QCOMPARE.
QStringList pairsOf(const PreviewModel &model)
{
    QStringList out;
    // Positions run from 1 to count(), since the models' own accessors are one-based, unlike
    // QModelIndex rows.
    for (int position = 1; position <= model.count(); ++position)
        out << model.fromText(position) + QLatin1Char('>') + model.toText(position);
    return out;
}
} // namespace

class TestModels : public QObject
{
    Q_OBJECT
private slots:
    void fileList_data();
    void fileList();
    void preview_data();
    void preview();
    void dataAndHeaders();
};

// Each row gives the starting items, an operation name, its arguments as text, the items expected
// afterwards and the exact signals expected from the operation alone.
void TestModels::fileList_data()
{
    QTest::addColumn<QStringList>("initial");
    QTest::addColumn<QString>("op");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("signalLog");

    const QStringList abc{"/p/a1.jpg", "/p/b2.jpg", "/p/c3.jpg"};
    // Appending one path to two returns 3, its one-based position, while the signal reports
    // zero-based row 2.
    QTest::newRow("append/one") << abc.mid(0, 2) << "appendOne" << QStringList{"/p/c3.jpg"} << abc
                                << QStringList{"inserted 2-2"};
    QTest::newRow("append/batch") << abc.mid(0, 1) << "append" << abc.mid(1) << abc
                                  << QStringList{"inserted 1-2"};
    QTest::newRow("append/batchIntoEmpty") << QStringList() << "append" << abc << abc
                                           << QStringList{"inserted 0-2"};
    QTest::newRow("append/emptyBatch") << abc << "append" << QStringList() << abc << QStringList();
    // Duplicates are kept: the same path may be listed twice.
    QTest::newRow("append/duplicate") << abc.mid(0, 1) << "appendOne" << abc.mid(0, 1)
                                      << QStringList{abc[0], abc[0]} << QStringList{"inserted 1-1"};
    // Text is stored exactly as given, with its spaces, case and non-ASCII letters.
    QTest::newRow("append/exactText") << QStringList() << "appendOne" << QStringList{" /p/ü 1 .JPG "}
                                      << QStringList{" /p/ü 1 .JPG "} << QStringList{"inserted 0-0"};
    // The argument is a one-based position, so removing "2" reports row 1.
    QTest::newRow("remove/middle") << abc << "remove" << QStringList{"2"}
                                   << QStringList{abc[0], abc[2]} << QStringList{"removed 1-1"};
    QTest::newRow("remove/first") << abc << "remove" << QStringList{"1"} << abc.mid(1)
                                  << QStringList{"removed 0-0"};
    QTest::newRow("remove/last") << abc << "remove" << QStringList{"3"} << abc.mid(0, 2)
                                 << QStringList{"removed 2-2"};
    // With two equal paths, only the one at the given position goes.
    QTest::newRow("remove/oneOfDuplicates") << QStringList{abc[0], abc[0], abc[1]} << "remove"
                                            << QStringList{"1"} << QStringList{abc[0], abc[1]}
                                            << QStringList{"removed 0-0"};
    // Replacing a text changes one cell in place rather than removing and inserting a row.
    QTest::newRow("set/second") << abc << "set" << QStringList{"2", "/q/x9.png"}
                                << QStringList{abc[0], "/q/x9.png", abc[2]}
                                << QStringList{"changed 1,0-1,0"};
    // Clearing resets the model; an already empty list emits nothing at all.
    QTest::newRow("clear/some") << abc << "clear" << QStringList() << QStringList()
                                << QStringList{"reset"};
    QTest::newRow("clear/empty") << QStringList() << "clear" << QStringList() << QStringList()
                                 << QStringList();
}

void TestModels::fileList()
{
    QFETCH(QStringList, initial);
    QFETCH(QString, op);
    QFETCH(QStringList, args);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, signalLog);

    FileListModel model;
    // The tester fails the test on any signal or index that breaks the item model rules.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.append(initial);
    // Recording starts after the initial append, so only the operation's own signals reach the
    // log.
    const QStringList *log = recordSignals(model);

    // Only appendOne checks a return value; the other operations are judged by the log and
    // contents.
    if (op == "appendOne")
        QCOMPARE(model.append(args[0]), int(initial.size()) + 1);
    else if (op == "append")
        model.append(args);
    else if (op == "remove")
        model.remove(args[0].toInt());
    else if (op == "set")
        model.setItemText(args[0].toInt(), args[1]);
    else if (op == "clear")
        model.clear();

    QCOMPARE(*log, signalLog);
    QCOMPARE(model.items().toStringList(), expected);
    QCOMPARE(model.count(), int(expected.size()));
    QCOMPARE(model.rowCount(), int(expected.size()));
    // Each item is read by one-based position and again through the model index one row lower;
    // both must agree.
    for (int position = 1; position <= model.count(); ++position) {
        QCOMPARE(model.item(position), expected[position - 1]);
        QCOMPARE(model.data(model.index(position - 1)).toString(), expected[position - 1]);
        // The view cuts long paths; the tooltip keeps the whole one.
        QCOMPARE(model.data(model.index(position - 1), Qt::ToolTipRole).toString(), expected[position - 1]);
    }
}

void TestModels::preview_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("arg");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("signalLog");

    // notes.txt is left out of every expected plan. The numbers are padded to the widest one, two
    // digits here: a1 becomes a01, b22 stays b22 and c3 becomes c03.
    const QStringList files{"/p/a1.jpg", "/p/b22.jpg", "/p/notes.txt", "/p/c3.jpg"};
    const QStringList padded{"/p/a1.jpg>/o/a01.jpg", "/p/b22.jpg>/o/b22.jpg", "/p/c3.jpg>/o/c03.jpg"};
    // A first plan resets the model just as a replacing one does.
    QTest::newRow("plan/new") << QStringList() << "plan" << QString() << padded
                              << QStringList{"reset"};
    QTest::newRow("plan/replaced") << files << "plan" << QString() << padded << QStringList{"reset"};
    // One change for the whole To column, however many rows.
    QTest::newRow("zeros/add") << files << "addZero" << QString()
                               << QStringList{"/p/a1.jpg>/o/a001.jpg", "/p/b22.jpg>/o/b022.jpg",
                                              "/p/c3.jpg>/o/c003.jpg"}
                               << QStringList{"changed 0,1-2,1"};
    // Removing a zero narrows the width to one digit; b22 keeps both of its digits.
    QTest::newRow("zeros/remove") << files << "removeZero" << QString()
                                  << QStringList{"/p/a1.jpg>/o/a1.jpg", "/p/b22.jpg>/o/b22.jpg",
                                                 "/p/c3.jpg>/o/c3.jpg"}
                                  << QStringList{"changed 0,1-2,1"};
    QTest::newRow("folder/new") << files << "folder" << "/elsewhere/"
                                << QStringList{"/p/a1.jpg>/elsewhere/a01.jpg",
                                               "/p/b22.jpg>/elsewhere/b22.jpg",
                                               "/p/c3.jpg>/elsewhere/c03.jpg"}
                                << QStringList{"changed 0,1-2,1"};
    // Checks do not alter the pairs, but they change both columns of the rows they cover.
    QTest::newRow("checks/tail") << files << "checks" << QString() << padded
                                 << QStringList{"changed 1,0-2,1"};
    QTest::newRow("clear/some") << files << "clear" << QString() << QStringList()
                                << QStringList{"reset"};
    QTest::newRow("clear/empty") << QStringList() << "clear" << QString() << QStringList()
                                 << QStringList();
}

void TestModels::preview()
{
    QFETCH(QStringList, files);
    QFETCH(QString, op);
    QFETCH(QString, arg);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, signalLog);

    PreviewModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // An empty file list sets no plan, so such rows start from an empty model.
    if (!files.isEmpty())
        model.setPlan(Plan(files, "/o"));
    const QStringList *log = recordSignals(model);

    if (op == "plan") {
        model.setPlan(Plan(QStringList{"/p/a1.jpg", "/p/b22.jpg", "/p/c3.jpg"}, "/o"));
    } else if (op == "addZero") {
        model.addZero();
    } else if (op == "removeZero") {
        model.removeZero();
    } else if (op == "folder") {
        model.setOutputFolder(arg);
    } else if (op == "checks") {
        // Position 2 is row 1, so the two checks cover rows 1 and 2, matching "changed 1,0-2,1";
        // position 1 keeps Unchecked.
        model.setChecks(2, {{RowStatus::Clash, StatusDetail::None}, {RowStatus::New, StatusDetail::None}});
        // The status is read from column 0 through StatusRole, and through check() by position.
        QCOMPARE(model.data(model.index(1, 0), PreviewModel::StatusRole).toInt(), int(RowStatus::Clash));
        QCOMPARE(model.check(3).status, RowStatus::New);
        QCOMPARE(model.check(1).status, RowStatus::Unchecked);
    } else if (op == "clear") {
        model.clear();
    }

    QCOMPARE(*log, signalLog);
    QCOMPARE(pairsOf(model), expected);
    QCOMPARE(model.rowCount(), int(expected.size()));
    // Column 0 shows the source path and column 1 the target, each matching the model's one-based
    // accessors.
    for (int row = 0; row < model.rowCount(); ++row) {
        QCOMPARE(model.data(model.index(row, 0)).toString(), model.fromText(row + 1));
        QCOMPARE(model.data(model.index(row, 1)).toString(), model.toText(row + 1));
        // Hovering a row shows both whole paths.
        const QString tip = model.data(model.index(row, 1), Qt::ToolTipRole).toString();
        QVERIFY2(tip.contains(model.fromText(row + 1)) && tip.contains(model.toText(row + 1)),
                 qPrintable(tip));
    }
}

// Checks headers, column counts, flatness and the absence of icons on both models at once.
void TestModels::dataAndHeaders()
{
    FileListModel files;
    PreviewModel preview;
    QAbstractItemModelTester fileTester(&files, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester previewTester(&preview,
                                           QAbstractItemModelTester::FailureReportingMode::QtTest);
    files.setHeaderText("File(s)");
    preview.setHeaderText(0, "From");
    preview.setHeaderText(1, "To");
    files.append(QStringList{"/p/a1.jpg"});
    // The preview's plan is built straight from the file list's items.
    preview.setPlan(Plan(files.items(), "/o"));

    QCOMPARE(files.headerData(0, Qt::Horizontal).toString(), QString("File(s)"));
    QCOMPARE(preview.headerData(0, Qt::Horizontal).toString(), QString("From"));
    QCOMPARE(preview.headerData(1, Qt::Horizontal).toString(), QString("To"));
    // The cast makes the call go through the QAbstractItemModel interface, where columnCount is
    // public.
    QCOMPARE(static_cast<QAbstractItemModel &>(files).columnCount(), 1);
    QCOMPARE(preview.columnCount(), 2);
    // A flat list: no item has children.
    QCOMPARE(files.rowCount(files.index(0)), 0);
    QCOMPARE(preview.rowCount(preview.index(0, 0)), 0);
    QCOMPARE(preview.columnCount(preview.index(0, 0)), 0);
    // Neither model supplies an icon, so the decoration role gives an invalid QVariant.
    QVERIFY(!files.data(files.index(0), Qt::DecorationRole).isValid());
    QVERIFY(!preview.data(preview.index(0, 1), Qt::DecorationRole).isValid());
}

// The tests need only a QCoreApplication, with no windows shown.
QTEST_GUILESS_MAIN(TestModels)
#include "tst_models.moc"
