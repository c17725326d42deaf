#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds the program and starts it.
# It runs in run/, which holds its icon, its logo and its settings file.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target kep-archive-plotter kep-plot
mkdir -p run
cp -f assets/KEP_archive_icon.ico "assets/Morvane logo 15pct trans.png" run/
cd run
exec ../build/app/kep-archive-plotter
