#pragma once
// The help texts of the typed command language: "help" alone lists the
// commands, "help <word>" shows one command's form and examples. Each form's
// texts are appended one after another, with nothing between them.

#include <span>
#include <string>
#include <string_view>

struct CommandHelpTopic {
    std::string_view topic; // the command word typed after "help"; empty for the list
    std::span<const std::string_view> texts;
};

// Every help form, the general list first.
std::span<const CommandHelpTopic> CommandHelpTopics();

// Appends the texts of the topic's help form to out; false (and nothing
// appended) when the topic has no help.
bool AppendCommandHelp(std::string_view topic, std::string& out);
