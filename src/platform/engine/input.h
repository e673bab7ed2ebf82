#pragma once
// Engine input headers are listed here as they are added.
