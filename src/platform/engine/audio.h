#pragma once
// Engine audio headers are listed here as they are added.
