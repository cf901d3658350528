"""Nautilus extension: "Rename with Kadotag" in the context menu of video
files and folders, for every user once the package is installed.

Loaded by python3-nautilus from /usr/share/nautilus-python/extensions/.
"""
import gettext

from gi.repository import Gio, GObject, Nautilus

_ = gettext.translation("kadotag", fallback=True).gettext

# What the file-manager actions offer Kadotag for; subtypes count
# (video/x-ms-wmv is an ASF).
KINDS = ("video/*", "application/vnd.ms-asf")


def takes(item):
    # kadotag-gtk reads local files only: a place without a path (trash,
    # network) is left out.
    if item.get_location().get_path() is None:
        return False
    return item.is_directory() or any(item.is_mime_type(kind) for kind in KINDS)


class KadotagMenu(GObject.GObject, Nautilus.MenuProvider):
    # Nautilus 43 calls this with the files alone, older ones with the window
    # first.
    def get_file_items(self, *args):
        items = args[-1]
        if not items or not all(takes(item) for item in items):
            return []
        entry = Nautilus.MenuItem(
            name="Kadotag::rename", label=_("Rename with Kadotag"),
            tip=_("Put the frame size and codec name into video file names"),
            icon="kadotag")
        entry.connect("activate", self.rename, [i.get_location() for i in items])
        return [entry]

    def rename(self, _entry, locations):
        # GLib's launcher passes each path as one argument, bytes unchanged,
        # all in one start, as the launcher and the other file managers do.
        program = Gio.AppInfo.create_from_commandline(
            "kadotag-gtk %F", "Kadotag", Gio.AppInfoCreateFlags.NONE)
        program.launch(locations, None)
