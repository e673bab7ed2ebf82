#pragma once
// Engine physics headers are listed here as they are added.
