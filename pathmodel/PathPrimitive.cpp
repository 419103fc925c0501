#include "pathmodel/PathPrimitive.h"
