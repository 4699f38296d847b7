#pragma once

#include "ui_OvPublicProbe.h"
