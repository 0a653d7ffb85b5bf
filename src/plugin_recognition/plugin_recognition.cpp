#include "plugin_recognition.h"

PluginRecognition::PluginRecognition(QObject *parent)
    : QObject(parent)
{
}
