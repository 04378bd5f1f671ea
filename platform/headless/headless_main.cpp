// TODO(stub): the script driver replaces this.
#include <cstdio>

#include "game/startup.h"
#include "platform/machine.h"

int main() {
    std::puts("end of script");
    return 0;
}
