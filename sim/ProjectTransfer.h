#pragma once

#include "ParameterSets.h"

#include <json/value.h>

#include <string>

namespace vykreadersim {

// A project of the reader's store as the values of a project file (data/projectfile/FORMAT.md), and back. The way
// back checks everything first: every feature known and kept by a project, every value of its feature's type and
// range, the groups, the ROI texts and slots, the switch command. Nothing is taken from a file that fails a check.
Json::Value projectValues(const Project& project);
bool projectFromValues(const Json::Value& values, const std::string& name, Project& out, std::string& error);

} // namespace vykreadersim
