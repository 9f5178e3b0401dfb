// A widget that draws from its kept picture looks exactly as one drawn
// afresh, after every change of what it shows.

#include "ui/KeptPicture.h"
#include "ui/TabControl.h"

#include <QImage>
#include <QScrollBar>
#include <QTest>

class TestKeptPicture : public QObject
{
    Q_OBJECT

private slots:
    void scrollBarFollowsItsState_data();
    void scrollBarFollowsItsState();
    void tabControlFollowsItsState();
};

void TestKeptPicture::scrollBarFollowsItsState_data()
{
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("pageStep");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("top") << 1000 << 100 << 0 << true;
    QTest::newRow("middle") << 1000 << 100 << 300 << true;
    QTest::newRow("bottom") << 1000 << 100 << 1000 << true;
    QTest::newRow("long page") << 200 << 900 << 150 << true;
    QTest::newRow("nothing to scroll") << 0 << 100 << 0 << true;
    QTest::newRow("disabled") << 1000 << 100 << 300 << false;
}

void TestKeptPicture::scrollBarFollowsItsState()
{
    QFETCH(int, maximum);
    QFETCH(int, pageStep);
    QFETCH(int, value);
    QFETCH(bool, enabled);
    // Both drawn once at another value first, so that the kept bar's
    // picture is stale unless it noticed the change.
    KeptScrollBar kept(Qt::Vertical);
    QScrollBar plain(Qt::Vertical);
    for (QScrollBar *bar : {static_cast<QScrollBar *>(&kept), &plain}) {
        bar->resize(14, 215);
        bar->setRange(0, maximum);
        bar->setPageStep(pageStep);
        bar->setValue(maximum - value);
        bar->grab();
        bar->setValue(value);
        bar->setEnabled(enabled);
    }
    const QImage drawn = kept.grab().toImage();
    QCOMPARE(drawn, plain.grab().toImage());
    // Drawn again unchanged, from the picture.
    QCOMPARE(kept.grab().toImage(), drawn);
}

void TestKeptPicture::tabControlFollowsItsState()
{
    // The kept control after each change against one made in that state.
    TabControl kept(2, 24);
    kept.resize(409, 337);
    const QStringList captions = {u"English"_qs, u"French"_qs, u"German"_qs, u"Italian"_qs,
                                  u"Parsed English"_qs};
    for (const QString &caption : captions)
        kept.addPage(caption);
    const auto fresh = [&captions](int current, int warned) {
        TabControl made(2, 24);
        made.resize(409, 337);
        for (const QString &caption : captions)
            made.addPage(caption);
        made.setCurrentIndex(current);
        if (warned >= 0)
            made.setTabWarning(warned, true);
        return made.grab().toImage();
    };
    QCOMPARE(kept.grab().toImage(), fresh(0, -1));
    kept.setCurrentIndex(2);
    QCOMPARE(kept.grab().toImage(), fresh(2, -1));
    kept.setTabWarning(1, true);
    QCOMPARE(kept.grab().toImage(), fresh(2, 1));
    kept.setCurrentIndex(4);
    QCOMPARE(kept.grab().toImage(), fresh(4, 1));
    kept.setTabWarning(1, false);
    QCOMPARE(kept.grab().toImage(), fresh(4, -1));
    // A narrower control has its tabs narrower too.
    kept.resize(300, 337);
    const QImage narrow = kept.grab().toImage();
    QCOMPARE(narrow.width(), 300);
    QVERIFY(narrow != fresh(4, -1));
}

QTEST_MAIN(TestKeptPicture)
#include "test_kept_picture.moc"
