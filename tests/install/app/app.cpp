// A program of a library user: runs the check linked into it or into its shared object.
#include <cstdlib>
#include <iostream>

int orvik_app_check();

int main() {
    const int status = orvik_app_check();
    if (status == EXIT_SUCCESS) {
        std::cout << "orvik_app: ok" << std::endl;
    }
    return status;
}
