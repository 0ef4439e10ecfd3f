/*
 * Passes the whole argument list, program name included, to halvix::run and answers status 0 once
 * that returns.
 */
#include <string>
#include <vector>

#include "lib/run.hpp"

int main(int argc, char** argv) {
    halvix::run(std::vector<std::string>(argv, argv + argc));
    return 0;
}
