#!/usr/bin/env bash
# Remakes the small MP4, MOV, Matroska, ASF, FLV, MPEG and Ogg files of this
# folder with ffmpeg, and ffprobe.tsv, what ffprobe says of each (needed only
# for this; all are committed). Each holds one or two tiny frames.
set -euo pipefail
cd "$(dirname "$0")"
# shellcheck source=tests/data/media/ffprobe_row.sh
. ./ffprobe_row.sh

# video SIZE NAME ENCODER_AND_MUXER_OPTIONS...
video() {
  ffmpeg -v error -y -bitexact -f lavfi -i "testsrc=size=$1:rate=5" \
    -frames:v 2 -pix_fmt "${pix_fmt:-yuv420p}" -fflags +bitexact \
    -map_metadata -1 "${@:3}" "$2"
}
x264=(-c:v libx264 -preset ultrafast -x264-params no-info=1)
x265=(-c:v libx265 -preset ultrafast -x265-params log-level=none:info=0)
aom=(-c:v libaom-av1 -cpu-used 8 -row-mt 0 -threads 1)
vp9=(-c:v libvpx-vp9 -deadline realtime -cpu-used 8 -threads 1)
vp8=(-c:v libvpx -deadline realtime -cpu-used 8 -threads 1)

# ISO base media: ffmpeg writes moov after mdat unless told to move it.
video 64x48 h264_moov_last_64x48.mp4 "${x264[@]}"
video 64x48 h264_moov_first_64x48.mp4 "${x264[@]}" -movflags +faststart
video 64x48 h264_fragmented_64x48.mp4 "${x264[@]}" \
  -movflags frag_keyframe+empty_moov+default_base_moof
video 40x30 h264_40x30.mp4 "${x264[@]}"
video 64x48 hevc_64x48.mp4 "${x265[@]}"
video 64x48 hevc_hvc1_64x48.mov "${x265[@]}" -tag:v hvc1
video 64x48 av1_64x48.mp4 "${aom[@]}"
video 64x48 vp9_64x48.mp4 "${vp9[@]}"
video 64x48 mpeg4_64x48.3gp -c:v mpeg4
pix_fmt=yuvj420p video 48x32 mjpeg_48x32.mov -c:v mjpeg
pix_fmt=yuv422p10le video 32x16 prores_32x16.mov -c:v prores_ks -profile:v 2

# Matroska and WebM.
video 64x48 h264_64x48.mkv "${x264[@]}"
video 64x48 hevc_64x48.mkv "${x265[@]}"
video 64x48 mpeg4_64x48.mkv -c:v mpeg4
pix_fmt=yuvj420p video 48x32 mjpeg_48x32.mkv -c:v mjpeg
video 64x48 av1_64x48.webm "${aom[@]}"
video 64x48 vp9_64x48.webm "${vp9[@]}"
video 64x48 vp8_64x48.webm "${vp8[@]}"
# Written to a pipe, the Segment's size stays unknown.
video 64x48 - "${x264[@]}" -f matroska >h264_unknown_size_64x48.mkv
# A codec without a Matroska codec ID goes in a BITMAPINFOHEADER.
video 64x48 msmpeg4v2_vfw_64x48.mkv -c:v msmpeg4v2

# ASF: the stream properties carry a BITMAPINFOHEADER.
video 64x48 wmv2_64x48.wmv -c:v wmv2
video 48x32 wmv1_48x32.asf -c:v wmv1
video 64x48 msmpeg4v3_64x48.wmv -c:v msmpeg4

# FLV: H.263 and screen video tell their size, H.264 only in onMetaData.
video 40x30 flv1_40x30.flv -c:v flv
video 64x48 flashsv_64x48.flv -c:v flashsv
video 64x48 h264_64x48.flv "${x264[@]}"

# MPEG transport streams; .m2ts and .mts put a time code before each packet.
video 64x48 h264_64x48.ts "${x264[@]}"
video 40x30 h264_40x30.m2ts "${x264[@]}" -mpegts_m2ts_mode 1
video 64x48 h264_interlaced_64x48.mts "${x264[@]}" -flags +ildct+ilme \
  -mpegts_m2ts_mode 1
video 40x30 hevc_40x30.ts "${x265[@]}"
video 64x48 mpeg2_64x48.ts -c:v mpeg2video

# MPEG program streams, and a bare MPEG-2 video stream.
video 64x48 mpeg1_64x48.mpg -c:v mpeg1video -r 25 -f mpeg
video 64x48 mpeg2_64x48.vob -c:v mpeg2video -f vob
video 64x48 h264_64x48.mpg "${x264[@]}" -f mpeg
video 64x48 mpeg2_64x48.m2v -c:v mpeg2video

# Ogg.
video 40x30 theora_40x30.ogv -c:v libtheora
video 64x48 vp8_64x48.ogv "${vp8[@]}"

# What ffprobe says of the first video stream of each.
{
  ffprobe_header
  for file in *.mp4 *.mov *.3gp *.mkv *.webm *.wmv *.asf *.flv *.ts *.m2ts \
    *.mts *.mpg *.vob *.m2v *.ogv; do
    ffprobe_row "$file" "$file"
  done
} >ffprobe.tsv
