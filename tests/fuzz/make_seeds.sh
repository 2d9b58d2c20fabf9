#!/usr/bin/env bash
# Makes the fuzz targets' seed corpora in $1: small movies of every container and codec the
# program opens (for movie_fuzzer, each file led by the byte that picks its extension, in the
# order of movie_fuzzer.cpp's list), and texts (for text_fuzzer). Made with ffmpeg, never fetched.
set -euo pipefail
out="$1"
mkdir -p "$out/movies" "$out/texts"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# extension index, extension, ffmpeg output options
seeds=(
    "0 mp4 -c:v libx264 -bf 2 -g 5"
    "1 mkv -c:v libx264 -bf 2 -g 5"
    "2 avi -c:v mjpeg -q:v 5"
    "3 ts -c:v mpeg2video -bf 2 -g 5"
    "4 mov -c:v libx265 -x265-params log-level=error:keyint=5:hash=1"
    "5 webm -c:v libvpx-vp9 -b:v 100k -g 5"
    "6 h264 -c:v libx264 -bf 2 -g 5 -f h264"
    "7 hevc -c:v libx265 -x265-params log-level=error:keyint=5 -f hevc"
    "8 m2v -c:v mpeg2video -g 5 -f mpeg2video"
    "9 mpg -c:v mpeg2video -g 5 -f mpeg"
    "2 avi -c:v mpeg4 -g 5"
    "11 mjpeg -c:v mjpeg -f mjpeg"
)
number=0
for seed in "${seeds[@]}"; do
    read -r index extension options <<<"$seed"
    number=$((number + 1))
    name="$work/seed.$extension"
    # shellcheck disable=SC2086
    ffmpeg -v error -y -f lavfi -i "testsrc2=size=64x48:rate=10" -frames:v 12 -pix_fmt yuv420p \
        $options "$name"
    target="$out/movies/seed$number.$extension"
    printf "\\$(printf '%03o' "$index")" >"$target"
    cat "$name" >>"$target"
done

texts=("{name}_{frame:06}" "{name}_{time}" "{frame}" "{frame:09}_{time}_{name}" "{name}"
    "a/{frame}" "..{frame}" "{frame" "}" "{size}" "png" " webp \n" "JPG\r\nx" ""
    "interval=2.5\nintervalInSeconds=true\nimageQuality=55\nimageSize=fit\nimageWidth=800\nimageHeight=600\n"
    "namePattern={name}_{time}\nframeChoice=evenly\nframeChoiceCount=7\nimageFormat=png\n")
for i in "${!texts[@]}"; do
    printf '%b' "${texts[$i]}" >"$out/texts/text$i"
done
touch "$out/stamp"
