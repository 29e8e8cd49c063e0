/*
 * Generates tab completion scripts from the command line's own option list. ShownOptions reads
 * every option that has a group, making one entry per long name and noting whether it takes a
 * value and whether that value is a folder. Bash, Zsh and Fish each turn that list into their
 * shell's script, quoting text with SingleQuoted. CompletionScript picks the generator by shell
 * name, and AddCompletionOption ties it to a hidden --completion that prints the script from
 * inside the parse.
 */
#include "cli/shell_completion.h"

#include <cstdio>
#include <vector>

namespace tavro::cli {

namespace {

struct TCompletedOption {
    std::string name;         // without its dashes
    std::string description;  // one line
    bool takesValue = false;
    bool folder = false;  // the value is a folder
};

std::vector<TCompletedOption> ShownOptions(const CLI::App& app) {
    std::vector<TCompletedOption> options;
    for (const CLI::Option* option : app.get_options()) {
        if (option->get_group().empty()) continue;
        for (const std::string& name : option->get_lnames()) {
            TCompletedOption shown;
            shown.name = name;
            shown.description = option->get_description();
            // An option that needs at least one value gets value completion after it, and a flag
            // does not.
            shown.takesValue = option->get_expected_min() > 0;
            // Only options whose type name is exactly "DIR" complete folders.
            shown.folder = option->get_type_name() == "DIR";
            options.push_back(std::move(shown));
        }
    }
    return options;
}

// `text` inside single quotes, for every one of the three shells.
std::string SingleQuoted(const std::string& text) {
    std::string quoted = "'";
    // Each quote closes the quoting, adds an escaped quote and reopens it, so it's becomes
    // 'it'\''s'.
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string Bash(const std::vector<TCompletedOption>& options, const std::string& command) {
    const std::string function = "_" + command;
    std::string all, folders, values;
    for (const TCompletedOption& option : options) {
        // all is the space-separated word list for compgen, such as "--jobs --seed". folders and
        // values are case patterns joined by '|', such as "--keep|--tests".
        all += (all.empty() ? "--" : " --") + option.name;
        if (!option.takesValue) continue;
        std::string& list = option.folder ? folders : values;
        list += (list.empty() ? "--" : "|--") + option.name;
    }
    std::string script = "# bash completion for " + command + "\n" + function + "() {\n" +
                         "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n" +
                         "    case $prev in\n";
    // The previous word is checked first: after a folder option only directories are offered, and
    // after any other value option, files. Otherwise a word starting with '-' completes option
    // names and anything else completes files.
    if (!folders.empty()) script += "        " + folders + ") COMPREPLY=($(compgen -d -- \"$cur\")); return ;;\n";
    if (!values.empty()) script += "        " + values + ") COMPREPLY=($(compgen -f -- \"$cur\")); return ;;\n";
    script +=
        "    esac\n"
        "    if [[ $cur == -* ]]; then\n"
        "        COMPREPLY=($(compgen -W " +
        SingleQuoted(all) +
        " -- \"$cur\"))\n"
        "    else\n"
        "        COMPREPLY=($(compgen -f -- \"$cur\"))\n"
        "    fi\n"
        "}\n"
        "complete -o filenames -F " +
        function + " " + command + "\n";
    return script;
}

std::string Zsh(const std::vector<TCompletedOption>& options, const std::string& command) {
    std::string script = "#compdef " + command + "\n# zsh completion for " + command + "\n_arguments -s \\\n";
    for (const TCompletedOption& option : options) {
        // Brackets and colons end the parts of an _arguments entry.
        std::string description;
        for (char c : option.description) {
            // Brackets become parentheses instead of being escaped, and colons and backslashes
            // each get a backslash before them.
            if (c == '[') description += '(';
            else if (c == ']') description += ')';
            else if (c == ':' || c == '\\') description += std::string("\\") + c;
            else description += c;
        }
        std::string entry = "--" + option.name + "[" + description + "]";
        // The part after the colon gives the message and the action, and _files -/ offers folders
        // only.
        if (option.takesValue) entry += option.folder ? ":folder:_files -/" : ":value:_files";
        // Every entry ends with a line continuation, so the catch-all for plain file arguments
        // must come last and without one.
        script += "    " + SingleQuoted(entry) + " \\\n";
    }
    script += "    '*:file:_files'\n";
    return script;
}

std::string Fish(const std::vector<TCompletedOption>& options, const std::string& command) {
    std::string script = "# fish completion for " + command + "\n";
    for (const TCompletedOption& option : options) {
        script += "complete -c " + command + " -l " + option.name;
        // A folder value is exclusive (-x) and takes directories as its arguments. Any other value
        // is required (-r) and completed from files (-F).
        if (option.takesValue) script += option.folder ? " -x -a '(__fish_complete_directories)'" : " -r -F";
        script += " -d " + SingleQuoted(option.description) + "\n";
    }
    return script;
}

}  // namespace

std::optional<std::string> CompletionScript(const CLI::App& app, const std::string& shell, const std::string& command) {
    const std::vector<TCompletedOption> options = ShownOptions(app);
    if (shell == "bash") return Bash(options, command);
    if (shell == "zsh") return Zsh(options, command);
    if (shell == "fish") return Fish(options, command);
    return std::nullopt;
}

void AddCompletionOption(CLI::App& app, const std::string& command) {
    // The empty group hides --completion from help, from the completion scripts and from the
    // misspelling suggestions, because all of these skip options without a group.
    app.add_option_function<std::string>(
           "--completion",
           [&app, command](const std::string& shell) {
               std::optional<std::string> script = CompletionScript(app, shell, command);
               if (!script) throw CLI::ValidationError("--completion", "takes bash, zsh or fish, not '" + shell + "'");
               std::fputs(script->c_str(), stdout);
               // Throwing CLI::Success is how CLI11 ends a parse early as a success, so the script
               // is the whole output.
               throw CLI::Success();
           },
           "print the tab completion script for SHELL (bash, zsh or fish)")
        ->group("");
}

}  // namespace tavro::cli
