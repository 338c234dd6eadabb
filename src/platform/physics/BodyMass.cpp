/*
 * Finds the balance point of a compound body and its resistance to turning about each axis. Both
 * functions weight parts by volume, and massProperties takes the centre as an argument, so the
 * caller chooses the point the inertia is about.
 */
#include "platform/physics/BodyMass.h"

#include <algorithm>

namespace tv {

btVector3 centroidOf(const std::vector<BodyPart>& parts) {
    btVector3 sum(0, 0, 0);
    float vol = 0;
    for (auto& p : parts) {
        sum += p.local.getOrigin() * p.volume;
        vol += p.volume;
    }
    return vol > 0 ? sum / vol : btVector3(0, 0, 0);
}

MassProperties massProperties(const std::vector<BodyPart>& parts, float mass, const btVector3& com) {
    MassProperties out;
    mass = std::max(mass, 1e-6f);
    float vol = 0;
    for (auto& p : parts) vol += p.volume;
    // For a solid ball 2/5 * m * r * r with r = 0.5 gives the 0.1 * mass used here.
    if (parts.empty() || vol <= 0) {
        // No shape to go by: a ball of half a metre radius.
        float i = 0.1f * mass;
        out.inertia = btVector3(i, i, i);
        return out;
    }
    btVector3 total(0, 0, 0);
    for (auto& p : parts) {
        float m = mass * p.volume / vol;
        btVector3 own;
        if (p.convex) {
            p.shape->calculateLocalInertia(m, own);
        } else {
            btVector3 lo, hi;
            p.shape->getAabb(btTransform::getIdentity(), lo, hi);
            btVector3 e = hi - lo;
            own = btVector3(e.y() * e.y() + e.z() * e.z(), e.x() * e.x() + e.z() * e.z(), e.x() * e.x() + e.y() * e.y()) *
                  (m / 12.0f);
        }
        const btMatrix3x3& r = p.local.getBasis();
        btVector3 d = p.local.getOrigin() - com;
        for (int k = 0; k < 3; ++k) {
            float rotated = 0;
            // The diagonal of R * I * R transposed: a quarter turn about z swaps the part's x and
            // y inertia.
            for (int j = 0; j < 3; ++j) rotated += r[k][j] * r[k][j] * own[j];
            // Only distance perpendicular to axis k counts: 2 m along x adds 4 * m to y and z,
            // nothing to x.
            total[k] += rotated + m * (d.length2() - d[k] * d[k]);
        }
    }
    // Bullet reads a zero inertia as an axis that cannot turn, so each stays above zero.
    float floor = 1e-4f * mass;
    out.inertia = btVector3(std::max(total.x(), floor), std::max(total.y(), floor), std::max(total.z(), floor));
    return out;
}

}  // namespace tv
