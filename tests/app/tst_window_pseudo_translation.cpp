// Every text the main window shows goes through the translation catalogue: under a
// pseudo-translation that wraps each text in markers, nothing the window draws is left without
// them, in any of its views (every effect, the open effect and response-time lists, the help
// panel, the folded sections, the painting view, the notice without a keyboard), nor its tray
// icon's menu and tip, its caption, its own menu or the questions and notices it asks the user.
// The home page's address is an address, not a word, and is left out; the keys' labels on the
// keyboard picture are the user's assignments and are not among the drawn texts.
#include "WindowFixture.h"
#include "dialogs/PseudoTranslation.h"

#include "app/LightingPanel.h"
#include "app/Texts.h"
#include "app/TrayIcon.h"

#include <QContextMenuEvent>
#include <QtTest>

using namespace quenlar;
using namespace quenlar::testing;

namespace {

constexpr int kPopupDeadlineMs = 5000;

// The texts the window drew in a fresh composition of its picture, the home page left out.
QList<VisibleText> drawn(const MainWindow &window, const QString &view) {
    (void)window.composeFrame();
    QList<VisibleText> found;
    for (const QString &text : window.drawnTexts())
        if (text != QLatin1String(kHomePageText))
            found.append({view, text});
    return found;
}

bool containsText(const QList<VisibleText> &texts, const QString &text) {
    return std::any_of(texts.begin(), texts.end(), [&](const VisibleText &t) { return t.text == text; });
}

QString wrapped(const char *english) {
    return kPseudoOpen + QString::fromUtf8(english) + kPseudoClose;
}

} // namespace

class WindowPseudoTranslation : public QObject {
    Q_OBJECT
private slots:
    void everyViewOfTheWindow_data();
    void everyViewOfTheWindow();
    void withoutKeyboard_data() { everyViewOfTheWindow_data(); }
    void withoutKeyboard();
    void chineseWindowKeepsItsWords();

private:
    // Over the catalogue the fixture installed for its language: looked up first.
    void installPseudo() {
        QCoreApplication::removeTranslator(&pseudo_);
        QVERIFY(QCoreApplication::installTranslator(&pseudo_));
    }
    PseudoTranslator pseudo_;
};

void WindowPseudoTranslation::everyViewOfTheWindow_data() {
    // The two languages lay some labels out differently (the folded Win Lock label, Save).
    QTest::addColumn<int>("language");
    QTest::newRow("English layout") << int(Language::English);
    QTest::newRow("Chinese layout") << int(Language::Chinese);
}

void WindowPseudoTranslation::everyViewOfTheWindow() {
    QFETCH(int, language);
    WindowFixture f{Language(language)};
    installPseudo();
    f.window->assumeSystemTray(true);
    f.start();
    QList<VisibleText> texts = drawn(*f.window, QStringLiteral("unfolded"));
    // The drawn texts are the window's words, not only some of them (translated or not: which
    // is checked at the end).
    for (const char *word : {"Light", "Effect", "Brightness", "Macro Management", "Response Time", "Profile", "Save"})
        QVERIFY2(containsText(texts, wrapped(word)) || containsText(texts, QString::fromUtf8(word)), word);

    // Every effect: with or without speed and directions, and the custom ones' view switch.
    for (int row = 0; row < LightingPanel::kListRows; ++row) {
        f.chooseEffect(row);
        texts += drawn(*f.window, QStringLiteral("effect row %1").arg(row));
    }
    QVERIFY2(containsText(texts, wrapped("Keymap")) && containsText(texts, wrapped("Direction")) &&
                 containsText(texts, wrapped("Speed")),
             "the effects' own labels were drawn");
    // The painting view of the last custom effect chosen.
    f.click(f.window->layout().rect(PanelAction::PaintView).center());
    QVERIFY(f.window->picture().paintMode());
    texts += drawn(*f.window, QStringLiteral("painting view"));
    f.click(f.window->layout().rect(PanelAction::KeymapView).center());

    f.click(WindowFixture::kEffectSelector);
    QVERIFY(f.window->lighting().listOpen());
    texts += drawn(*f.window, QStringLiteral("effect list"));
    f.click(QPoint(100, LightingPanel::kListTop + 10));
    QVERIFY(!f.window->lighting().listOpen());

    f.click(f.window->layout().rect(PanelAction::OpenResponseList).center());
    QVERIFY(f.window->options().listOpen());
    texts += drawn(*f.window, QStringLiteral("response-time list"));
    QVERIFY2(containsText(texts, QStringLiteral("\u27E62ms\u27E7")), "the list's rows were drawn");
    f.click(f.window->layout().rect(PanelAction::OpenResponseList).center());
    QVERIFY(!f.window->options().listOpen());

    f.click(QPoint(944, 12)); // the caption's help button
    QVERIFY(f.window->help().isOpen());
    texts += drawn(*f.window, QStringLiteral("help panel"));
    QVERIFY(containsText(texts, wrapped("Update Firmware")));
    f.click(QPoint(944, 12));
    QVERIFY(!f.window->help().isOpen());

    for (PanelAction fold :
         {PanelAction::FoldLight, PanelAction::FoldGame, PanelAction::FoldResponse, PanelAction::FoldReport})
        f.click(f.window->layout().rect(fold).center());
    QVERIFY(f.window->layout().folding().folded(PanelSection::Game));
    texts += drawn(*f.window, QStringLiteral("folded"));

    // The caption, the tray icon's tip and menu, and the window's own menu.
    texts.append({QStringLiteral("caption"), f.window->windowTitle()});
    QTRY_VERIFY2_WITH_TIMEOUT(f.window->hasTrayIcon(), "the tray icon was not set up", 5000);
    texts.append({QStringLiteral("tray tip"), f.window->trayIcon()->toolTip()});
    QVERIFY(f.window->trayIcon()->menu());
    texts += popupMenuTexts(*f.window->trayIcon()->menu());
    texts += popupTexts(
        [&] {
            const QPoint at(500, 300);
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, f.window->mapToGlobal(at));
            QCoreApplication::sendEvent(f.window.get(), &event);
        },
        kPopupDeadlineMs);

    // The factory reset's question (answered Cancel).
    f.click(f.window->layout().rect(PanelAction::FactoryReset).center());
    QCOMPARE(f.prompts.questions.size(), std::size_t(1));
    texts.append({QStringLiteral("factory reset question"), QString::fromStdString(f.prompts.questions.front())});
    texts.append({QStringLiteral("factory reset caption"), QString::fromStdString(f.prompts.questionCaptions.front())});

    QVERIFY2(texts.size() > 100, "the window's texts were found");
    QVERIFY2(untranslated(texts).isEmpty(), qPrintable(untranslated(texts)));
}

void WindowPseudoTranslation::withoutKeyboard() {
    QFETCH(int, language);
    WindowFixture f{Language(language)};
    installPseudo();
    f.keyboard.unplug();
    f.window->initialise();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    QList<VisibleText> texts = drawn(*f.window, QStringLiteral("no keyboard"));
    QVERIFY(containsText(texts, wrapped("No Quenlar DE Keyboard Detected!")));
    // Save without a keyboard: the notice that nothing was sent.
    f.working().gameMode = 1;
    f.click(f.window->layout().rect(PanelAction::Apply).center());
    QVERIFY2(!f.prompts.notices.empty(), "no notice after Save without a keyboard");
    for (const std::string &notice : f.prompts.notices)
        texts.append({QStringLiteral("notice"), QString::fromStdString(notice)});
    QVERIFY2(untranslated(texts).isEmpty(), qPrintable(untranslated(texts)));
}

// Without the pseudo-translation, the Chinese catalogue gives the Chinese window the words its
// skin was designed with.
void WindowPseudoTranslation::chineseWindowKeepsItsWords() {
    QCoreApplication::removeTranslator(&pseudo_);
    WindowFixture f(Language::Chinese);
    f.start();
    f.click(QPoint(944, 12)); // the help panel
    (void)f.window->composeFrame();
    const QStringList &texts = f.window->drawnTexts();
    for (const char *word :
         {"灯光", "效果", "亮度", "黑", "亮", "宏管理器", "游戏模式", "Win Lock模式", "开启", "关闭", "按键响应时间",
          "USB报告率", "配置", "恢复", "取消", "保存", "驱动更新", "\u2014 虚拟键盘"})
        QVERIFY2(texts.contains(QString::fromUtf8(word)), qPrintable(texts.join(u'|')));
}

QTEST_MAIN(WindowPseudoTranslation)
#include "tst_window_pseudo_translation.moc"
