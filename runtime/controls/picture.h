// Pictures moved to the forms layer (forms hold them too): include runtime/forms/picture.h.
#pragma once
#include "runtime/forms/picture.h"
