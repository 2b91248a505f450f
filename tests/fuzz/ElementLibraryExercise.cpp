#include "tests/fuzz/ElementLibraryExercise.h"

#include "element/rkElementData.h"

void ExerciseElementLibrary(const uint8_t* bytes, size_t size)
{
    rkElementData data;
    data.Parse(bytes, size, "fuzz");
}
