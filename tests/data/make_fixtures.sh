#!/usr/bin/env bash
# Remakes the small AVI files of this folder with ffmpeg (needed only for
# this; the files are committed). Each holds one or two tiny frames.
set -euo pipefail
cd "$(dirname "$0")"

video() { ffmpeg -v error -y -bitexact -f lavfi -i "testsrc=size=$1:rate=5" -frames:v "$2" "${@:3}"; }
video 64x48 2 -c:v mpeg4 -vtag XVID -fflags +bitexact xvid_64x48.avi
video 48x32 1 -c:v mjpeg -pix_fmt yuvj420p -fflags +bitexact mjpeg_48x32.avi
video 32x24 1 -c:v rawvideo -pix_fmt bgr24 -fflags +bitexact rgb_32x24.avi
video 32x24 1 -c:v rawvideo -pix_fmt pal8 -fflags +bitexact pal8_32x24.avi
ffmpeg -v error -y -bitexact -f lavfi -i "sine=frequency=440:duration=0.05" \
  -c:a pcm_u8 -fflags +bitexact audio_only.avi
ffmpeg -v error -y -bitexact -f lavfi -i "testsrc=size=16x16:rate=5:duration=0.2" \
  -f lavfi -i "sine=frequency=440:duration=0.05" -map 1:a -map 0:v \
  -frames:v 1 -c:v mpeg4 -vtag DX50 -c:a pcm_u8 -fflags +bitexact \
  audio_first_16x16.avi
printf 'not a video\n' > not_video.avi
