#include "image_info_entity.h"

template class RecordSchema<ImageInfoEntity>;

const RecordSchema<ImageInfoEntity> &ImageInfoEntity::schema()
{
    using F = Fields<ImageInfoEntity>;
    using R = ImageInfoEntity;
    static const RecordSchema<R> s{QStringLiteral("ImageInfoEntity"),
                                   {
                                       F::text("metaId", &R::metaId),
                                       F::number("metaType", &R::metaType),
                                   }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_imageInfoEntitySchema = ImageInfoEntity::schema();
} // namespace
