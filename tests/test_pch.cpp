// SPDX-License-Identifier: GPL-3.0-or-later
// The tests' precompiled header is made with this source's options (tests/CMakeLists.txt).
