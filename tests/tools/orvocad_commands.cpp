// The program as scripts/screenshot.sh starts it to show a state that no key
// or button of the window reaches (the shading commands have neither):
//
//     orvocad_commands <id>[,<id>...] [program arguments...]
//
// starts the program as usual and, once its window shows, runs each command
// id in turn through the command registry, as a menu item would.
#include "app/CCadApp.h"
#include "platform/commands/commands.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <command id>[,<command id>...] [drawing]\n", argv[0]);
        return 2;
    }
    std::vector<unsigned> ids;
    const std::string list = argv[1];
    for (std::size_t at = 0; at <= list.size();) {
        const std::size_t end = std::min(list.find(',', at), list.size());
        const std::string word = list.substr(at, end - at);
        char* stop = nullptr;
        const unsigned long id = std::strtoul(word.c_str(), &stop, 10);
        if (word.empty() || *stop != '\0' || id == 0 || id > 0xFFFF) {
            std::fprintf(stderr, "not a command id: '%s'\n", word.c_str());
            return 2;
        }
        ids.push_back(static_cast<unsigned>(id));
        at = end + 1;
    }
    // The program sees its own name and the arguments after the ids.
    std::vector<char*> args{argv[0]};
    for (int i = 2; i < argc; ++i)
        args.push_back(argv[i]);
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    return RunOrvoCad(count, args.data(), [ids] {
        for (unsigned id : ids)
            Commands().Run(id);
    });
}
