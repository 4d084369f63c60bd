/*
 * Runs the database build with the command-line arguments and the standard streams.
 */
#include "dbbuild/db_build.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    return vrn::dbbuild::RunDbBuild(args, std::cout, std::cerr);
}
