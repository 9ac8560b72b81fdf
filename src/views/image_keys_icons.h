#pragma once

#include "platform/file_icons.h"

// Fills an image list with the pictures of the shared image keys ("cabinet", "folder",
// "ofolder", "electronic", "internet", "memo").
void AddImageKeyPictures(platform::ImageList& list);
// The same with the two pictures more that the folder picker's and the Properties dialog's lists
// hold ("cab2" and "lt").
void AddPickerImageKeyPictures(platform::ImageList& list);
