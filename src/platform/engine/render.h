#pragma once
// Engine render headers are listed here as they are added.
