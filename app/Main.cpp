#include "app/padsmithApplication.h"

START_JUCE_APPLICATION (padsmithApplication)
