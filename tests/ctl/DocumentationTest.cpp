// The version, the manual pages and the bash completion that quenlar-ctl writes from its own
// tables: every command, field and basic function is documented, and the completion is bash that
// offers them.

#include "CommandLine.h"
#include "Commands.h"
#include "CtlRunner.h"

#include "keymap/BasicFunction.h"
#include "model/SettableFields.h"
#include "options/WindowOptions.h"

using namespace quenlar;
using namespace quenlar::testing;
namespace fs = std::filesystem;

namespace {

std::string roff(std::string_view text) {
    std::string out;
    for (char c : text)
        out += c == '-' ? std::string("\\-") : std::string(1, c);
    return out;
}

TEST(Documentation, VersionIsTheProjectVersion) {
    const auto outcome = runCtl({"--version"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, std::string("quenlar-ctl ") + QUENLAR_PROJECT_VERSION + "\n");
}

TEST(Documentation, ManPagesNameEveryCommandFieldAndBasicFunction) {
    const auto page = runCtl({"--man"});
    ASSERT_EQ(page.status, 0) << page.err;
    EXPECT_EQ(page.out.rfind(".TH QUENLAR\\-CTL 1 ", 0), 0u) << page.out.substr(0, 80);
    EXPECT_NE(page.out.find(std::string("\"Quenlar ") + QUENLAR_PROJECT_VERSION + "\""), std::string::npos);
    // Roff escapes: no line may start a request by accident (a help line starting with a dot).
    std::istringstream lines(page.out);
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with("'"))
            ADD_FAILURE() << "line read as a request: " << line;
    for (const auto &command : ctl::commands()) {
        EXPECT_NE(page.out.find(".SS " + roff(command.name) + "\n"), std::string::npos) << command.name;
        // The first example line of its help, so the help text is there as a whole.
        const std::string help = command.help;
        const auto example = help.find("  quenlar-ctl ");
        if (example != std::string::npos) {
            const std::string line = help.substr(example, help.find('\n', example) - example);
            EXPECT_NE(page.out.find(roff(line)), std::string::npos) << command.name << ": " << line;
        }
    }
    for (const auto &field : settableFields())
        EXPECT_NE(page.out.find(".B " + std::string(field.name) + "\n"), std::string::npos) << field.name;
    for (const auto &function : basicFunctions())
        EXPECT_NE(page.out.find(roff(function.englishName)), std::string::npos) << function.englishName;

    const auto window = runCtl({"--man=quenlar-uk"});
    ASSERT_EQ(window.status, 0) << window.err;
    EXPECT_EQ(window.out.rfind(".TH QUENLAR\\-UK 1 ", 0), 0u);
    // Every option the window takes has its entry, and the firmware variants are named.
    for (const options::WindowOption &option : options::windowOptions())
        EXPECT_NE(window.out.find(".TP\n" + roff(option.name)), std::string::npos) << option.name;
    for (VirtualFirmware firmware : kAllFirmware)
        EXPECT_NE(window.out.find(roff(firmwareName(firmware))), std::string::npos) << firmwareName(firmware);
}

// The set command's help gives every field it takes with the values it takes, from the same
// table as its checks, so that the two cannot drift apart.
TEST(Documentation, SetHelpGivesEveryFieldWithItsValues) {
    const auto help = runCtl({"set", "--help"});
    ASSERT_EQ(help.status, 0) << help.err;
    for (const auto &field : settableFields()) {
        const std::string entry =
            std::string(field.name) +
            (field.effectCode ? " (code or name" : " " + std::to_string(field.min) + "-" + std::to_string(field.max));
        EXPECT_NE(help.out.find(entry), std::string::npos) << entry << "\n" << help.out;
    }
}

// What CLI11 knows beyond the top-level commands: every sub-command (macro show, assign KEY key)
// has its usage line in the manual page, and every option of the overview is there too.
TEST(Documentation, ManPageShowsEverySubCommandAndOptionOfTheDefinition) {
    const auto page = runCtl({"--man"});
    ASSERT_EQ(page.status, 0) << page.err;
    const ctl::CommandLine commandLine;
    int subcommands = 0;
    for (const CLI::App *command : commandLine.commands())
        for (const CLI::App *sub : ctl::CommandLine::subcommandsOf(*command)) {
            ++subcommands;
            EXPECT_NE(page.out.find(roff(ctl::CommandLine::usageLine(*sub))), std::string::npos)
                << ctl::CommandLine::usageLine(*sub);
        }
    EXPECT_GE(subcommands, 7 + 7 + 11 + 1) << "macro, profile, assign and virtual have their sub-commands";
    for (const CLI::Option *option : commandLine.app().get_options()) {
        if (option->get_group() == ctl::kOptionGroups[0] || option->get_group() == ctl::kOptionGroups[1]) {
            EXPECT_NE(page.out.find(roff("--" + option->get_lnames().front())), std::string::npos)
                << option->get_name();
        }
    }
}

class Completion : public ::testing::Test {
protected:
    void SetUp() override {
        const auto outcome = runCtl({"--bash-completion"});
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        script = outcome.out;
        writeText(folder / "quenlar-ctl", script);
    }

    // What the completion offers for the words of a command line, the last one being completed.
    std::vector<std::string> offered(const std::vector<std::string> &words) {
        std::string line = "source " + shellQuoted((folder / "quenlar-ctl").string()) + "; COMP_WORDS=(";
        for (const auto &word : words)
            line += " " + shellQuoted(word);
        line +=
            "); COMP_CWORD=" + std::to_string(words.size() - 1) + "; _quenlar_ctl; printf '%s\\n' \"${COMPREPLY[@]}\"";
        const auto outcome = runProgram("bash", {"-c", line});
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        std::vector<std::string> words_;
        std::istringstream lines(outcome.out);
        for (std::string word; std::getline(lines, word);)
            if (!word.empty())
                words_.push_back(word);
        return words_;
    }

    TempFolder folder{"quenlar-completion"};
    std::string script;
};

TEST_F(Completion, IsBashAndTheBuildInstallsTheSameScript) {
    const auto check = runProgram("bash", {"-n", (folder / "quenlar-ctl").string()});
    EXPECT_EQ(check.status, 0) << check.err;
    EXPECT_NE(script.find("complete -F _quenlar_ctl quenlar-ctl\n"), std::string::npos);
    EXPECT_EQ(readText(fs::path(QUENLAR_BUILD_DIR) / "dist/doc/quenlar-ctl"), script);
    for (const char *page : {"quenlar-ctl.1.gz", "quenlar-uk.1.gz"})
        EXPECT_TRUE(fs::exists(fs::path(QUENLAR_BUILD_DIR) / "dist/doc" / page)) << page;
}

TEST_F(Completion, OffersEveryCommandByItsName) {
    EXPECT_EQ(offered({"quenlar-ctl", "se"}), std::vector<std::string>{"set"});
    for (const auto &command : ctl::commands()) {
        const auto words = offered({"quenlar-ctl", "--device=virtual", command.name});
        EXPECT_NE(std::find(words.begin(), words.end(), command.name), words.end()) << command.name;
    }
}

// Every sub-command CLI11 knows is offered where it goes: after its command, and after the
// command's own arguments (assign KEY ACTION). Every option of the overview is offered first.
TEST_F(Completion, OffersEverySubCommandAndOptionOfTheDefinition) {
    const ctl::CommandLine commandLine;
    for (const CLI::App *command : commandLine.commands()) {
        std::vector<std::string> words = {"quenlar-ctl", command->get_name()};
        for (std::size_t i = 0; i < ctl::CommandLine::positionals(*command).size(); ++i)
            words.push_back("F5");
        for (const CLI::App *sub : ctl::CommandLine::subcommandsOf(*command)) {
            words.push_back(sub->get_name());
            const auto offeredWords = offered(words);
            EXPECT_NE(std::find(offeredWords.begin(), offeredWords.end(), sub->get_name()), offeredWords.end())
                << command->get_name() << " " << sub->get_name();
            words.pop_back();
        }
    }
    const auto options = offered({"quenlar-ctl", "--"});
    for (const CLI::Option *option : commandLine.app().get_options())
        if (option->get_group() == ctl::kOptionGroups[0] || option->get_group() == ctl::kOptionGroups[1]) {
            const std::string word = "--" + option->get_lnames().front() + (option->get_expected_max() > 0 ? "=" : "");
            EXPECT_NE(std::find(options.begin(), options.end(), word), options.end()) << word;
        }
}

TEST_F(Completion, OffersTheWordsEachPlaceTakes) {
    struct Case {
        std::vector<std::string> words;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {{"quenlar-ctl", "--dev"}, "--device="},
        {{"quenlar-ctl", "--la"}, "--language="},
        {{"quenlar-ctl", "set", "lightB"}, "lightBrightness="},
        {{"quenlar-ctl", "set", "gameMode=1", "win"}, "winLock="},
        {{"quenlar-ctl", "assign", "Es"}, "Esc"},
        {{"quenlar-ctl", "assign", "F5", "ba"}, "basic"},
        {{"quenlar-ctl", "assign", "F5", "basic", "Vol"}, "Vol+"},
        {{"quenlar-ctl", "macro", "sh"}, "show"},
        {{"quenlar-ctl", "profile", "lo"}, "load"},
        {{"quenlar-ctl", "virtual", "p"}, "press"},
        {{"quenlar-ctl", "dump", "--j"}, "--json"},
    };
    for (const auto &c : cases) {
        const auto words = offered(c.words);
        EXPECT_NE(std::find(words.begin(), words.end(), c.expected), words.end())
            << c.words.back() << " after " << c.words.size() - 1 << " words should offer " << c.expected;
    }
    // Once a command has its sub-command, nothing more is made up.
    EXPECT_TRUE(offered({"quenlar-ctl", "macro", "show", ""}).empty());
}

} // namespace
