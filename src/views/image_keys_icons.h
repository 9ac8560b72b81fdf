#pragma once

#include "platform/file_icons.h"

// Fills an image list with the pictures of the shared image keys ("cabinet", "folder",
// "ofolder", "electronic", "internet", "memo").
void AddImageKeyPictures(platform::ImageList& list);
