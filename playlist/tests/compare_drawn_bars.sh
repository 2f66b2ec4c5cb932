#!/bin/sh
# After the slider tests: every bar the control drew against ImageMagick's expected bar
# (compare -metric AE must print 0), then the screenshots as PNG files.
fixtures=$1 shots=$2
status=0
for actual in "$fixtures"/actual_*.bmp; do
  [ -f "$actual" ] || continue
  name=$(basename "$actual" .bmp); name=${name#actual_}
  ae=$(compare -metric AE "$actual" "$fixtures/expected_$name.bmp" null: 2>&1)
  if [ "$ae" != "0" ]; then
    echo "$name: $ae pixels differ"
    status=1
  fi
done
for f in "$shots"/*.bmp; do
  [ -f "$f" ] && convert "$f" "${f%.bmp}.png"
done
exit $status
