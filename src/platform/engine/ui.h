#pragma once
// Engine ui headers are listed here as they are added.
