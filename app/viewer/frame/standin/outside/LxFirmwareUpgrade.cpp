/*
 * Defines a plain widget whose constructor only hands its parent on.
 */
#include "outside/LxFirmwareUpgrade.h"

LxFirmwareUpgrade::LxFirmwareUpgrade(QWidget* parent) : QWidget(parent) {}
