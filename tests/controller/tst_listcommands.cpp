// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The file list's drag move and removal, on the controller alone.
#include "support/controllerfixture.h"

#include <QSignalSpy>
#include <QTest>

class TestListCommands : public QObject
{
    Q_OBJECT
private slots:
    void autoScroll_data();
    void autoScroll();
    void dragEdgeCases();
};

using Fixture = ControllerFixture;

void TestListCommands::autoScroll_data()
{
    QTest::addColumn<int>("dragFrom");
    QTest::addColumn<int>("hit");
    QTest::addColumn<int>("edge");
    QTest::addColumn<int>("scrollTo");
    QTest::newRow("top/item above") << 4 << 3 << int(DragEdge::Top) << 2;
    QTest::newRow("top/first item has none above") << 2 << 1 << int(DragEdge::Top) << 0;
    QTest::newRow("bottom/item below") << 2 << 3 << int(DragEdge::Bottom) << 4;
    QTest::newRow("bottom/last item has none below") << 4 << 5 << int(DragEdge::Bottom) << 0;
    QTest::newRow("middle/no scrolling") << 2 << 3 << int(DragEdge::None) << 0;
}

void TestListCommands::autoScroll()
{
    QFETCH(int, dragFrom);
    QFETCH(int, hit);
    QFETCH(int, edge);
    QFETCH(int, scrollTo);
    Fixture f;
    f.controller.files().append(QStringList{"a", "b", "c", "d", "e"});
    f.controller.mousePressedOnList();
    f.controller.itemClicked(dragFrom);
    QCOMPARE(f.controller.mouseMovedOnList(hit, DragEdge(edge)), scrollTo);
    QCOMPARE(f.controller.dragItem(), hit);
}

void TestListCommands::dragEdgeCases()
{
    Fixture f;
    FileListModel &files = f.controller.files();
    files.append(QStringList{"same", "same", "other"});
    QSignalSpy selected(&f.controller, &Controller::itemSelected);

    // Over an item with the same text: no exchange, no selection.
    f.controller.mousePressedOnList();
    f.controller.itemClicked(1);
    QCOMPARE(f.controller.mouseMovedOnList(2, DragEdge::Top), 0);
    QCOMPARE(files.items().toStringList(), QStringList({"same", "same", "other"}));
    QCOMPARE(selected.count(), 0);

    // Released: moves no longer exchange.
    f.controller.mouseReleasedOnList();
    f.controller.mouseMovedOnList(3, DragEdge::None);
    QCOMPARE(files.item(3), QStringLiteral("other"));

    // A press on empty space goes on moving the last dragged text.
    f.controller.mousePressedOnList();
    f.controller.mouseMovedOnList(3, DragEdge::None);
    QCOMPARE(files.items().toStringList(), QStringList({"other", "same", "same"}));
    f.controller.mouseReleasedOnList();

    // A dragged item that was removed counts as none.
    QCOMPARE(f.controller.dragItem(), 3);
    files.remove(3);
    QCOMPARE(f.controller.dragItem(), 0);
    f.controller.mousePressedOnList();
    f.controller.mouseMovedOnList(1, DragEdge::None);
    QCOMPARE(files.items().toStringList(), QStringList({"other", "same"}));
}

QTEST_GUILESS_MAIN(TestListCommands)
#include "tst_listcommands.moc"
