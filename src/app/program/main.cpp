#include "app/Tunestra_Application.h"

int main(int argc, char** argv)
{
    TTunestraApplication app(argc, argv);
    return 0;
}
