/*
 * Runs the program through runApp, whose result becomes the exit status.
 */
#include "app/app_main.h"

int main(int argc, char** argv) {
    return app::runApp(argc, argv);
}
