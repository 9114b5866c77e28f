#include "app/EditorCommandLine.h"
#include "app/padsmithApplication.h"
#include <iostream>

namespace
{
juce::JUCEApplicationBase* createApplication()
{
    return new padsmithApplication();
}
} // namespace

// The framework's own entry point (START_JUCE_APPLICATION), preceded by the command line's
// answers that need no window: help, version and a wrong command line return before the
// framework starts, so they work without a display.
int main (int argc, char* argv[])
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    const auto commandLine = EditorCommandLine::parse (args);
    switch (commandLine.action)
    {
        case EditorCommandLine::Action::printHelp:
            std::cout << EditorCommandLine::helpText().toRawUTF8() << std::flush;
            return 0;
        case EditorCommandLine::Action::printVersion:
            std::cout << EditorCommandLine::versionText().toRawUTF8() << std::endl;
            return 0;
        case EditorCommandLine::Action::refuse:
            std::cerr << "padsmith: " << commandLine.problem.toRawUTF8() << std::endl;
            return EditorCommandLine::exitUsage;
        case EditorCommandLine::Action::openWindow: break;
    }

    juce::JUCEApplicationBase::createInstance = &createApplication;
    return juce::JUCEApplicationBase::main (argc, (const char**) argv);
}
