// plim-docgen, run by the build: writes plim's manual page and bash completion
// from the command table, and the editor's manual page.
//
//     plim-docgen OUTPUT-FOLDER EDITOR-COMMAND
//
// writes OUTPUT-FOLDER/plim.1, OUTPUT-FOLDER/EDITOR-COMMAND.1 and
// OUTPUT-FOLDER/plim.bash-completion;
//
//     plim-docgen --readme README.md
//
// writes the README's tables of environment variables and editor keys anew (the
// build's readme_tables target runs it on the source tree's README).
#include "cli/Commands.h"
#include "cli/InstalledDocs.h"

#include <iostream>

namespace
{
bool write(const juce::File& file, const juce::String& text)
{
    // Unchanged files keep their time stamps, so what depends on them is not redone.
    if (file.existsAsFile() && file.loadFileAsString() == text)
        return true;
    if (file.replaceWithText(text, false, false, "\n"))
        return true;
    std::cerr << "plim-docgen: cannot write " << file.getFullPathName() << "\n";
    return false;
}

int rewriteReadme(const juce::File& readme)
{
    juce::String problem;
    const auto text = Cli::withReadmeTables(readme.loadFileAsString(), problem);
    if (!text)
    {
        std::cerr << "plim-docgen: " << readme.getFullPathName() << ": " << problem << "\n";
        return 1;
    }
    return write(readme, *text) ? 0 : 1;
}
} // namespace

int main(int argc, char* argv[])
{
    if (argc != 3)
    {
        std::cerr << "Usage: plim-docgen OUTPUT-FOLDER EDITOR-COMMAND\n"
                     "       plim-docgen --readme README.md\n";
        return 2;
    }
    if (juce::String(argv[1]) == "--readme")
        return rewriteReadme(juce::File::getCurrentWorkingDirectory().getChildFile(argv[2]));
    const juce::File folder(juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]));
    const juce::String editor(argv[2]);
    const auto& program = Cli::plimProgram();
    if (!folder.createDirectory())
    {
        std::cerr << "plim-docgen: cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }
    const bool written =
        write(folder.getChildFile(program.name + ".1"), Cli::manualPage(program, editor)) &&
        write(folder.getChildFile(editor + ".1"), Cli::editorManualPage(editor, program.name)) &&
        write(folder.getChildFile(program.name + ".bash-completion"), Cli::bashCompletion(program));
    return written ? 0 : 1;
}
