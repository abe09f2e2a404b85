#pragma once
// Chief header of the watermark layers: the layer model and its text,
// picture and shape kinds, key frames, the masked blend and the compositor.
#include "watermark/layers/compositor.h"
#include "watermark/layers/key_frames.h"
#include "watermark/layers/keyed_layer.h"
#include "watermark/layers/layer.h"
#include "watermark/layers/layer_list.h"
#include "watermark/layers/layer_stack_snapshot.h"
#include "watermark/layers/snapshot_compositor.h"
#include "watermark/layers/image_layer.h"
#include "watermark/layers/layer_types.h"
#include "watermark/layers/masked_blend.h"
#include "watermark/layers/my_image_layer.h"
#include "watermark/layers/my_sign_layer.h"
#include "watermark/layers/my_text_layer.h"
#include "watermark/layers/sign_layer.h"
#include "watermark/layers/text_layer.h"
#include "watermark/layers/win_color.h"
