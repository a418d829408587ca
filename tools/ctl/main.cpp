// quenlar-ctl: the keyboard's configuration from the command line, on a real keyboard or on the
// virtual one, with the same data files as the window. Exit status: 0 done, 1 the keyboard or a
// file failed or the request was refused, 2 the command line was wrong.

#include "CommandLine.h"

int main(int argc, char **argv) {
    quenlar::ctl::CommandLine commandLine;
    return commandLine.run(argc, argv);
}
