#pragma once
// Engine device headers are listed here as they are added.
