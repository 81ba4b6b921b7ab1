#pragma once
// Which display is mirrored or turned, from the two modes and the options' targets
// (0 "Local", 1 "Remote", 2 "Both"), and how the remote window shows it.

namespace lorvane {

enum Target { TargetLocal = 0, TargetRemote = 1, TargetBoth = 2 };

inline bool targetsLocal(int target) {
    return target != TargetRemote;
}
inline bool targetsRemote(int target) {
    return target != TargetLocal;
}

inline bool localMirrored(bool mirroron, int mtype) {
    return mirroron && targetsLocal(mtype);
}
inline bool localRotated(bool rotateon, int rtype) {
    return rotateon && targetsLocal(rtype);
}
inline bool remoteMirrored(bool mirroron, int mtype) {
    return mirroron && targetsRemote(mtype);
}
inline bool remoteRotated(bool rotateon, int rtype) {
    return rotateon && targetsRemote(rtype);
}

struct RemoteLook {
    bool mirroredLayout; // marker panel on the right of the view
    int picture;         // marker picture 0..3
};

// A mirrored or a turned page points the other way, so the marker panel moves to the
// right; both together point the usual way again.
inline RemoteLook remoteLook(bool mirrored, bool rotated) {
    return {mirrored != rotated, (mirrored ? 1 : 0) + (rotated ? 2 : 0)};
}

} // namespace lorvane
