/*
 * Lowers the rank of GStreamer's streaming elements once per process, so that automatic selection
 * passes over them; builds without GStreamer get an empty function.
 */
#include "reader/media/LocalPlayback.h"

#ifdef VD_HAVE_GSTREAMER
#include <gst/gst.h>

#include <initializer_list>
#endif

namespace vd::reader::media {

void keepPlaybackLocal()
{
#ifdef VD_HAVE_GSTREAMER
    static const bool done = [] {
        if (!gst_is_initialized())
            gst_init(nullptr, nullptr);
        GstRegistry *registry = gst_registry_get();
        for (const char *name : {"hlsdemux", "hlsdemux2", "dashdemux", "dashdemux2", "mssdemux",
                                 "mssdemux2", "sdpdemux", "rtspsrc", "rtpsession"}) {
            // The lookup gives null for an element that is not installed, and otherwise a
            // reference that must be released.
            if (GstPluginFeature *feature = gst_registry_lookup_feature(registry, name)) {
                gst_plugin_feature_set_rank(feature, GST_RANK_NONE);
                gst_object_unref(feature);
            }
        }
        return true;
    }();
    (void)done;
#endif
}

} // namespace vd::reader::media
