// The translation catalogue: the core's texts and their placeholders, the Chinese catalogue
// compiled into the program, and the .ts files being complete.
#include "translation/Catalogue.h"
#include "keymap/AssignmentCategory.h"
#include "keymap/BasicFunction.h"
#include "model/Text.h"
#include "profile/ProfileMessages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace quenlar;

TEST(Text, PlaceholdersAreFilledInOnePass) {
    struct Row {
        const char *name;
        const char *words;
        std::vector<std::string> arguments;
        const char *english;
    };
    const Row rows[] = {
        {"none", "Save", {}, "Save"},
        {"in order", "%1 of %2", {"3", "6"}, "3 of 6"},
        {"out of order", "%2 before %1", {"a", "b"}, "b before a"},
        {"repeated", "%1 and %1", {"x"}, "x and x"},
        {"value holding a placeholder", "%1 %2", {"%2", "y"}, "%2 y"},
        {"missing value", "%1 %2", {"x"}, "x %2"},
        {"percent sign", "100% at %1", {"5"}, "100% at 5"},
        {"trailing percent", "%1%", {"7"}, "7%"},
        {"zero is not a placeholder", "%0 %1", {"z"}, "%0 z"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Text text("Test", row.words);
        for (const std::string &argument : row.arguments)
            text = text.arg(argument);
        EXPECT_EQ(text.english(), row.english);
    }
    EXPECT_TRUE(Text().empty());
    // A text given as a value is filled in too, and looked up in the same language.
    const Text nested = QUENLAR_TEXT("Test", "effect %1, speed %2").arg(QUENLAR_TEXT("Test", "Wave")).arg("5");
    EXPECT_EQ(nested.english(), "effect Wave, speed 5");
    EXPECT_EQ(nested.filled([](const char *, const char *words) { return "<" + std::string(words) + ">"; }),
              "<effect <Wave>, speed 5>");
    EXPECT_EQ(QUENLAR_TEXT("A", "b").arg("1"), Text("A", "b").arg("1"));
    EXPECT_FALSE(QUENLAR_TEXT("A", "b") == QUENLAR_TEXT("C", "b"));

    // Words shown as they are, two texts shown as one, and a message cut of its last line breaks.
    EXPECT_EQ(untranslated("50% of %1").english(), "50% of %1");
    const Text both = joined(QUENLAR_TEXT("Test", "First.\n"), untranslated("second\n\n"));
    EXPECT_EQ(both.english(), "First.\nsecond\n\n");
    EXPECT_EQ(both.filled([](const char *, const char *words) { return "<" + std::string(words) + ">"; }),
              "<<First.\n><second\n\n>>");
    EXPECT_EQ(both.withoutTrailingLineBreaks().english(), "First.\nsecond");
    EXPECT_EQ(joined(Text(), both), both);
    EXPECT_EQ(joined(both, Text()), both);
}

// The Chinese texts the interface showed before they moved into the catalogue.
TEST(Catalogue, ChineseTextsOfTheCore) {
    const Catalogue chinese(Language::Chinese);
    const auto functions = basicFunctions();
    struct Row {
        Text text;
        const char *chinese;
    };
    const Row rows[] = {
        {functions[20].name(), "任务管理器"},
        {functions[21].name(), "浏览器-主页"},
        {functions[2].group(), "多媒体"},
        {functions[10].group(), "快捷健"},
        {functions.back().group(), "Windows"},
        {categoryLabel(AssignmentCategory::OpenFolder), "打开目录"},
        {categoryLabel(AssignmentCategory::Combine), "组合键"},
        {pageTitle(AssignmentPage::Advance), "高级功能"},
        {pageTitle(AssignmentPage::SingleCombine), "单键/组合键"},
        {untranslated("Quenlar 50%"), "Quenlar 50%"},
        {joined(profileMessage(ProfileMessage::KeepOne), untranslated(" (Work)")), "请至少保留一个配置文件 (Work)"},
        {Text(), ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text.words());
        EXPECT_EQ(chinese.text(row.text), row.chinese);
    }
    // English has no catalogue: the words themselves.
    EXPECT_EQ(Catalogue(Language::English).text(functions[20].name()), "Task Management");
    // A name typed in Chinese finds its function through the catalogue.
    const auto found = findBasicFunction("任务管理器", [&](const Text &text) { return chinese.text(text); });
    ASSERT_TRUE(found);
    EXPECT_STREQ(found->englishName, "Task Management");
}

TEST(Catalogue, InstalledForTheWholeProgram) {
    int argc = 1;
    char name[] = "catalogue_test";
    char *argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    const Text advance = pageTitle(AssignmentPage::Advance);
    EXPECT_EQ(translatedUtf8(advance), "Advance");
    ASSERT_TRUE(installCatalogue(Language::English));
    EXPECT_EQ(translatedUtf8(advance), "Advance");
    ASSERT_TRUE(installCatalogue(Language::Chinese));
    EXPECT_EQ(translated(advance), QStringLiteral("高级功能"));
    EXPECT_EQ(QCoreApplication::translate("quenlar::dialogs::ProfileManagerDialog", "Load"), QStringLiteral("加载"));
    // Qt's own texts too: the buttons of message boxes and the file choosers (from the system's
    // Qt translations, which the set-up installs).
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Open"), QStringLiteral("打开"));
    ASSERT_TRUE(installCatalogue(Language::English));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

// Every text of every language file has its translation: a text added to the program without one
// would show in English in the middle of the other language.
TEST(Catalogue, EveryLanguageFileIsComplete) {
    const QDir folder(QStringLiteral(QUENLAR_TRANSLATIONS_DIR));
    const QStringList files = folder.entryList({QStringLiteral("quenlar_*.ts")}, QDir::Files);
    ASSERT_FALSE(files.isEmpty()) << "no .ts file in " QUENLAR_TRANSLATIONS_DIR;
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        QFile ts(folder.filePath(file));
        ASSERT_TRUE(ts.open(QIODevice::ReadOnly));
        const QString content = QString::fromUtf8(ts.readAll());
        EXPECT_GT(content.count(QStringLiteral("<message")), 50);
        const QRegularExpression unfinished(
            QStringLiteral("<source>([^<]*)</source>\\s*<translation type=\"unfinished\""));
        for (auto match = unfinished.globalMatch(content); match.hasNext();)
            ADD_FAILURE() << "no translation for \"" << match.next().captured(1).toStdString() << "\"";
    }
}
