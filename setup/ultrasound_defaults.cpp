// Gravis Ultrasound defaults from ULTRASND.
#include "setup.h"

Word CardPortDefault;
Word CardIrqDefault;

void SetUltrasoundFallback() {
    CardPortDefault = 2;
    CardIrqDefault = 7;
}

void ReadUltrasoundDefaults() { SetUltrasoundFallback(); }
