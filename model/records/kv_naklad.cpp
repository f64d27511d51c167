#include "model/records/kv_naklad.h"

#include "core/stream/tagged.h"
#include "model/records/record_io.h"

namespace orven {

using namespace recio;

void TKvNaklad::SaveToStream(TStream& stream) const {
  TTaggedRunWriter p(stream);
  for (int i : {0, 1, 2, 4, 5}) WriteDouble(p, D[i]);
  StrToStream(p, Texts[0]);
  FlushBlock(p, stream, 1);
  for (int i : {6, 7, 8}) WriteDouble(p, D[i]);
  FlushBlock(p, stream, 2);
  WriteDouble(p, D[9]);
  StrToStream(p, Texts[1]);
  FlushBlock(p, stream, 3);
  WriteDouble(p, D[10]);
  StrToStream(p, Texts[2]);
  FlushBlock(p, stream, 4);
  for (int i = 11; i <= 14; ++i) WriteDouble(p, D[i]);
  FlushBlock(p, stream, 5);
  WriteTaggedEndMark(stream);
}

void TKvNaklad::LoadFromStream(TStream& stream) {
  Clear();
  ReadTaggedRun(stream, [this](std::int16_t tag, TMemoryStream& b) {
    switch (tag) {
      case 1:
        for (int i : {0, 1, 2, 4, 5}) D[i] = ReadDouble(b);
        Texts[0] = StrFromStream(b);
        break;
      case 2:
        for (int i : {6, 7, 8}) D[i] = ReadDouble(b);
        break;
      case 3:
        D[9] = ReadDouble(b);
        Texts[1] = StrFromStream(b);
        break;
      case 4:
        D[10] = ReadDouble(b);
        Texts[2] = StrFromStream(b);
        break;
      case 5:
        for (int i = 11; i <= 14; ++i) D[i] = ReadDouble(b);
        break;
      default:
        break;
    }
  });
}

void TKvPribul::SaveToStream(TStream& stream) const {
  TTaggedRunWriter p(stream);
  for (int i : {0, 1, 2}) WriteDouble(p, D[i]);
  StrToStream(p, Texts[0]);
  FlushBlock(p, stream, 1);
  for (int i : {4, 5, 6}) WriteDouble(p, D[i]);
  FlushBlock(p, stream, 2);
  WriteDouble(p, D[6]);
  StrToStream(p, Texts[1]);
  FlushBlock(p, stream, 3);
  WriteDouble(p, D[7]);
  StrToStream(p, Texts[2]);
  FlushBlock(p, stream, 4);
  WriteTaggedEndMark(stream);
}

void TKvPribul::LoadFromStream(TStream& stream) {
  Clear();
  ReadTaggedRun(stream, [this](std::int16_t tag, TMemoryStream& b) {
    switch (tag) {
      case 1:
        for (int i : {0, 1, 2}) D[i] = ReadDouble(b);
        Texts[0] = StrFromStream(b);
        break;
      case 2:
        for (int i : {4, 5, 6}) D[i] = ReadDouble(b);
        break;
      case 3:
        // The seventh amount is stored twice; this copy is the one that stays.
        D[6] = ReadDouble(b);
        Texts[1] = StrFromStream(b);
        break;
      case 4:
        D[7] = ReadDouble(b);
        Texts[2] = StrFromStream(b);
        break;
      default:
        break;
    }
  });
}

}  // namespace orven
