#include <string>
#include <vector>

#include "app/launch_options.h"
#include "app/application.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv, argv + argc);
    return qprism::runApplication(args.empty() ? "q-prism" : args[0], qprism::LaunchOptions::fromArguments(args));
}
