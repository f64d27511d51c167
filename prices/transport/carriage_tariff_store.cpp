#include "prices/transport/carriage_tariff_store.h"

#include <zlib.h>

#include "core/errors.h"
#include "core/stream/stream.h"
#include "model/services/shell_services.h"
#include "platform/fb/fb_database.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"
#include "prices/transport/tarif_gruza.h"

namespace orven {

namespace {

constexpr std::size_t kShortestTariffBlob = 20;

std::string EditionError(int code) {
  return T("Повреждены тарифы на перевозку грузов, редакция") + " " + std::to_string(code);
}

}  // namespace

std::optional<TCarriageTariffRow> TFbCarriageTariffStore::ReadTariff(int code) {
  FbTransaction tr(db_);
  FbStatement q(tr, code <= 0 ? "SELECT FCODE, PARAM4, COMMENT, COMMENTUA FROM TARIFTR WHERE (LCODE = 1) "
                                "ORDER BY FCODE DESC"
                              : "SELECT FCODE, PARAM4, COMMENT, COMMENTUA FROM TARIFTR WHERE FCODE = :CODE");
  if (code > 0) q.Param("CODE").SetInt32(code);
  // A blob larger than any tariff set compresses to is damage.
  q.SetMaxBlobBytes(kMaxTariffSetBytes);
  q.Execute();
  std::optional<TCarriageTariffRow> row;
  if (q.Fetch()) {
    row.emplace();
    row->Code = q.Column(0).AsInt32();
    row->Param4 = q.Column(1).IsNull() ? std::string() : q.Column(1).AsBytes();
    row->Comment = q.Column(2).IsNull() ? std::string() : q.Column(2).AsString();
    row->CommentUa = q.Column(3).IsNull() ? std::string() : q.Column(3).AsString();
    q.Close();
  }
  tr.Commit();
  return row;
}

bool TFbCarriageTariffStore::WriteParam4(int code, std::string_view blob) {
  FbTransaction tr(db_);
  FbStatement q(tr, "UPDATE TARIFTR SET PARAM4 = :PARAM4 WHERE FCODE = :CODE");
  q.Param("PARAM4").SetBytes(blob);
  q.Param("CODE").SetInt32(code);
  q.Execute();
  const bool found = q.RowsAffected() > 0;
  tr.Commit();
  return found;
}

void MaskZlibHeader(std::string& blob, const TRandomWord& random) {
  if (blob.size() < 2) return;
  const std::uint16_t w = random();
  blob[0] = static_cast<char>(w & 0xFF);
  blob[1] = static_cast<char>(w >> 8);
}

void RestoreZlibHeader(std::string& blob) {
  if (blob.size() < 2) return;
  blob[0] = static_cast<char>(0x78);
  blob[1] = static_cast<char>(0xDA);
}

std::string ZlibCompressBest(std::string_view bytes) {
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  std::string out(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
                static_cast<uLong>(bytes.size()), Z_BEST_COMPRESSION) != Z_OK)
    throw EInvalid(T("Не удалось сжать данные"));
  out.resize(size);
  return out;
}

std::string ZlibInflate(std::string_view blob, std::size_t cap) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) throw EInvalid(T("Не удалось начать распаковку данных"));
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(blob.data()));
  z.avail_in = static_cast<uInt>(blob.size());
  std::string out;
  char chunk[16384];
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    z.next_out = reinterpret_cast<Bytef*>(chunk);
    z.avail_out = sizeof chunk;
    rc = inflate(&z, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) break;
    out.append(chunk, sizeof chunk - z.avail_out);
    if (out.size() > cap) {
      rc = Z_MEM_ERROR;
      break;
    }
    if (rc == Z_OK && z.avail_in == 0 && z.avail_out != 0) {
      rc = Z_DATA_ERROR;  // the stream ends before its end mark
      break;
    }
  }
  inflateEnd(&z);
  if (rc != Z_STREAM_END) throw EInvalid(T("Сжатые данные повреждены"));
  return out;
}

bool LoadCarriageTariffs(TTarifGruza& set, TCarriageTariffStore& store, int code, int language) {
  const std::optional<TCarriageTariffRow> row = store.ReadTariff(code);
  if (!row || row->Param4.size() <= kShortestTariffBlob) return false;
  TTarifGruza next = set;
  try {
    std::string blob = row->Param4;
    RestoreZlibHeader(blob);
    TMemoryStream s(ZlibInflate(blob, kMaxTariffSetBytes));
    next.LoadFromStream(s);
  } catch (const EInvalid&) {
    throw EInvalid(EditionError(row->Code));
  } catch (const EReadError&) {
    throw EInvalid(EditionError(row->Code));
  }
  next.Edition = row->Code;
  next.Comment = language < 1 ? row->Comment : row->CommentUa;
  if (row->Code == 19)
    if (TTransGrup* g = next.FindGroupByCode("П39")) g->V6M = 288.81;
  set = std::move(next);
  return true;
}

void SaveCarriageTariffs(const TTarifGruza& set, TCarriageTariffStore& store, const TRandomWord& random) {
  TMemoryStream s;
  set.SaveToStream(s);
  std::string blob = ZlibCompressBest(s.View());
  MaskZlibHeader(blob, random);
  if (!store.WriteParam4(set.Edition, blob))
    throw EInvalid(T("Не найдена редакция тарифов на перевозку грузов") + " " + std::to_string(set.Edition));
}

}  // namespace orven
