#pragma once
// A file may be called "-h/x" or "-notes.txt": after a command's own words (assign KEY file,
// macro import), such a word is the file, not a switch. CLI11 reads every word that starts with
// '-' as a switch, so the words are arranged before it parses them: from the first word that
// starts with a single '-', is none of the command's switches and comes where the command still
// takes an argument, the command's arguments go behind a "--" and its switches before it. The
// order of the arguments is kept; everything else is as typed.
//
// Words that start with "--" stay switches (an unknown one is refused as before), and so do the
// command's own short switches written alone ("-h"); "./-h" or "-- -h" names a file called "-h".

#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace quenlar::ctl {

// `words` are the command line after the program's name.
std::vector<std::string> withDashArguments(const CLI::App &program, std::vector<std::string> words);

} // namespace quenlar::ctl
