#include "platform/tip_lines.h"

TipRead ReadNextTipLine(std::FILE* file, std::string& into) {
    into.clear();
    bool wrapped = false;
    char buffer[1000];
    for (;;) {
        if (std::fgets(buffer, sizeof buffer, file)) {
            std::string line = buffer;
            if (line.size() >= 2 && line[line.size() - 2] == '\r' && line.back() == '\n')
                line.erase(line.size() - 2, 1);
            char first = line.empty() ? '\n' : line[0];
            if (first == ' ' || first == '\t' || first == '\n' || first == ';')
                continue;
            into = line;
            return TipRead::Found;
        }
        // At the end: once round to the start; a second end finds no tip, so
        // a file without tips cannot keep the reader going round.
        if (wrapped)
            return TipRead::None;
        wrapped = true;
        std::clearerr(file);
        if (std::fseek(file, 0, SEEK_SET) != 0)
            return TipRead::RewindFailed;
    }
}
