// Where the tool dialogs open beside the main window: the side with room,
// in the order right, left, below, above, cut to the room there but never
// below the least size, and nowhere when no side has room.

#include "ui/PlaceBeside.h"

#include <QTest>

class TestPlaceBeside : public QObject
{
    Q_OBJECT

private slots:
    void besideWindow_data();
    void besideWindow();
};

void TestPlaceBeside::besideWindow_data()
{
    QTest::addColumn<QRect>("window");
    QTest::addColumn<QSize>("wanted");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QRect>("placed"); // a null rectangle for nowhere

    const QRect middle(700, 300, 400, 500);
    const QSize list(560, 320);
    const QSize least(320, 200);
    QTest::newRow("right") << middle << list << least << QRect(1108, 300, 560, 320);
    QTest::newRow("right, cut to the room")
        << QRect(1100, 100, 400, 500) << list << least << QRect(1508, 100, 412, 320);
    QTest::newRow("left when the right is too narrow")
        << QRect(1300, 100, 400, 500) << list << least << QRect(732, 100, 560, 320);
    QTest::newRow("left, cut to the room")
        << QRect(400, 100, 1300, 500) << list << least << QRect(0, 100, 392, 320);
    QTest::newRow("below when neither side has room")
        << QRect(100, 0, 1750, 500) << list << least << QRect(100, 508, 560, 320);
    QTest::newRow("below, kept on the screen")
        << QRect(0, 0, 1920, 600) << list << least << QRect(0, 608, 560, 320);
    QTest::newRow("above") << QRect(0, 700, 1920, 380) << list << least << QRect(0, 372, 560, 320);
    QTest::newRow("the top kept on the screen")
        << QRect(100, 900, 400, 150) << list << least << QRect(508, 760, 560, 320);
    QTest::newRow("a fixed size that fits nowhere")
        << QRect(100, 100, 1700, 900) << list << list << QRect();
    QTest::newRow("a window as large as the screen")
        << QRect(0, 0, 1920, 1080) << list << least << QRect();
}

void TestPlaceBeside::besideWindow()
{
    QFETCH(QRect, window);
    QFETCH(QSize, wanted);
    QFETCH(QSize, minimum);
    QFETCH(QRect, placed);

    const QRect screen(0, 0, 1920, 1080);
    const std::optional<QRect> got = ::besideWindow(window, wanted, minimum, screen, 8);
    QCOMPARE(got.value_or(QRect()), placed);
    if (got) {
        QVERIFY(screen.contains(*got));
        QVERIFY(!got->intersects(window));
    }
}

QTEST_GUILESS_MAIN(TestPlaceBeside)
#include "test_place_beside.moc"
