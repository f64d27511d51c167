#pragma once
// The statements of the projects-database upgrade. Private to db/: values
// travel as parameters; the only texts put together elsewhere are names of
// this file's own objects and names read from the system tables after
// PlainIdentifier has checked them.

namespace orven::prg_sql {

inline constexpr const char* kRootFolderId = "0";
inline constexpr const char* kRootFolderName = "Мои стройки";
inline constexpr const char* kOwnRights = "012";
inline constexpr const char* kCreatorRights = "RWSP";
inline constexpr const char* kUserRights = "RWS";
inline constexpr const char* kNumberedMark = "5$5";

// --- After-connect group ---------------------------------------------------

inline constexpr const char* kCreateNameDomain =
    "CREATE DOMAIN TNAMEBUILD AS VARCHAR(2048) CHARACTER SET NONE COLLATE NONE";

inline constexpr const char* kCreateCalcTransp =
    "CREATE TABLE CALCTRANSP (OWNER_ID VARCHAR(36) CHARACTER SET NONE NOT NULL, NUM INTEGER NOT NULL, "
    "CALC_NAME BLOB SUB_TYPE 1 SEGMENT SIZE 80 CHARACTER SET NONE, CARGO INTEGER, PERIOD DATE, STATUS "
    "INTEGER, "
    "TOTAL DOUBLE PRECISION, CALCT BLOB SUB_TYPE 1 SEGMENT SIZE 80 CHARACTER SET NONE, CALC_DATE DATE, "
    "NAMEU VARCHAR(64) CHARACTER SET NONE, DELETED INTEGER)";
inline constexpr const char* kCalcTranspKey =
    "ALTER TABLE CALCTRANSP ADD CONSTRAINT PK_CALCTRANSP PRIMARY KEY (OWNER_ID, NUM)";
inline constexpr const char* kCalcTranspIdx1 = "CREATE INDEX CALCTRANSP_IDX1 ON CALCTRANSP (OWNER_ID)";

inline constexpr const char* kCreateListOptions =
    "CREATE TABLE LISTOPTIONS (USERID VARCHAR(36) CHARACTER SET NONE NOT NULL, "
    "PROJID VARCHAR(36) CHARACTER SET NONE NOT NULL, TIPID INTEGER, "
    "DANO BLOB SUB_TYPE 1 SEGMENT SIZE 80 CHARACTER SET NONE)";
inline constexpr const char* kListOptionsIdx1 = "CREATE INDEX LISTOPTIONS_IDX1 ON LISTOPTIONS (USERID)";
inline constexpr const char* kListOptionsIdx2 = "CREATE INDEX LISTOPTIONS_IDX2 ON LISTOPTIONS (PROJID)";
inline constexpr const char* kListOptionsIdx3 = "CREATE INDEX LISTOPTIONS_IDX3 ON LISTOPTIONS (TIPID)";
inline constexpr const char* kListOptionsKeyName = "LISTOPTIONS_UNQ";
inline constexpr const char* kCreateListOptionsKey =
    "CREATE UNIQUE INDEX LISTOPTIONS_UNQ ON LISTOPTIONS (USERID, PROJID, TIPID)";
// Of rows with one key the last stored stays; the writer gave them all the
// same value anyway.
inline constexpr const char* kDeleteListOptionDuplicates =
    "DELETE FROM LISTOPTIONS L WHERE EXISTS (SELECT 1 FROM LISTOPTIONS K WHERE K.USERID = L.USERID "
    "AND K.PROJID = L.PROJID AND K.TIPID IS NOT DISTINCT FROM L.TIPID AND K.RDB$DB_KEY > L.RDB$DB_KEY)";

// The user options and the synchronisation links are written by upserts
// on their keys; databases made before those keys existed get them here,
// keeping the last stored row of each key.
inline constexpr const char* kOptions2KeyName = "OPTIONS2_UNQ";
inline constexpr const char* kOptions2PrimaryKeyName = "PK_OPTIONS2";
inline constexpr const char* kDeleteOptions2Duplicates =
    "DELETE FROM OPTIONS2 O WHERE EXISTS (SELECT 1 FROM OPTIONS2 K WHERE K.COED IS NOT DISTINCT FROM O.COED "
    "AND K.USERNAME IS NOT DISTINCT FROM O.USERNAME AND K.RDB$DB_KEY > O.RDB$DB_KEY)";
inline constexpr const char* kCreateOptions2Key =
    "CREATE UNIQUE INDEX OPTIONS2_UNQ ON OPTIONS2 (COED, USERNAME)";
inline constexpr const char* kDocSyncKeyName = "DOCSYNC_IDX6";
inline constexpr const char* kDeleteDocSyncDuplicates =
    "DELETE FROM DOCSYNC O WHERE EXISTS (SELECT 1 FROM DOCSYNC K WHERE K.ID_DOC = O.ID_DOC "
    "AND K.ID_WEB = O.ID_WEB AND K.RDB$DB_KEY > O.RDB$DB_KEY)";

// RESTART WITH 0 makes the next value 1. The order is fixed: the old numbers
// first, so that the projects keep their order, then the id.
inline constexpr const char* kRestartProjectNumbers = "ALTER SEQUENCE PROJ_NUMBER RESTART WITH 0";
inline constexpr const char* kRenumberProjects =
    "UPDATE PROJECTS SET UNIQNUM = GEN_ID(PROJ_NUMBER, 1) ORDER BY UNIQNUM NULLS LAST, GUID";
inline constexpr const char* kMarkProjectsNumbered = "COMMENT ON COLUMN PROJECTS.UNIQNUM IS '5$5'";

// One number per project. Duplicates an older program left behind (numbers
// taken as the largest plus one beside the sequence) are renumbered in the
// order above before the key is made.
inline constexpr const char* kProjectNumberKeyName = "PROJECTS_UNQ";
inline constexpr const char* kCreateProjectNumberKey =
    "CREATE UNIQUE INDEX PROJECTS_UNQ ON PROJECTS (UNIQNUM)";
inline constexpr const char* kSelectProjectNumbers =
    "SELECT GUID, UNIQNUM FROM PROJECTS WHERE UNIQNUM IS NOT NULL ORDER BY UNIQNUM, GUID";
inline constexpr const char* kRenumberProject =
    "UPDATE PROJECTS SET UNIQNUM = GEN_ID(PROJ_NUMBER, 1) WHERE GUID = ?";
inline constexpr const char* kProjectNumberState =
    "SELECT GEN_ID(PROJ_NUMBER, 0), (SELECT MAX(UNIQNUM) FROM PROJECTS) FROM RDB$DATABASE";
inline constexpr const char* kAdvanceProjectNumbers =
    "SELECT GEN_ID(PROJ_NUMBER, CAST(? AS DOUBLE PRECISION)) FROM RDB$DATABASE";

inline constexpr const char* kStampDeletedDocuments = "UPDATE DOCUMENTS SET MDEDIT = :NOW WHERE FLOPT = 100";
inline constexpr const char* kCreateMdeditIdx = "CREATE INDEX MDEDIT_IDX1 ON DOCUMENTS (MDEDIT)";

inline constexpr const char* kCreateRegister =
    "CREATE TABLE REESTRFM3 (DOGOVID TGUID, UID TGUID, ID TGUID, MYEAR INTEGER, MMONTH INTEGER, "
    "MSTARTDAY INTEGER, MENDDAY INTEGER, VIPOLN BLOB SUB_TYPE 1 SEGMENT SIZE 80, USERID TGUID, "
    "USERNAME USERNMDOM, EDITDATE DATE NOT NULL)";
inline constexpr const char* kRegisterIdx1 = "CREATE INDEX REESTRFM3_IDX1 ON REESTRFM3 (UID)";
inline constexpr const char* kRegisterIdx4 = "CREATE INDEX REESTRFM3_IDX4 ON REESTRFM3 (ID)";
inline constexpr const char* kRegisterIdx2 =
    "CREATE INDEX REESTRFM3_IDX2 ON REESTRFM3 (MYEAR, MMONTH, MSTARTDAY, MENDDAY)";
inline constexpr const char* kRegisterIdx3 = "CREATE INDEX REESTRFM3_IDX3 ON REESTRFM3 (DOGOVID)";
inline constexpr const char* kSelectRegisterDays =
    "SELECT UID, ID, MYEAR, MMONTH, MSTARTDAY, MENDDAY FROM REESTRFM3 WHERE MSTARTDAY < 1 OR MENDDAY > 30";
inline constexpr const char* kUpdateRegisterDays =
    "UPDATE REESTRFM3 SET MSTARTDAY = :MSTARTDAY, MENDDAY = :MENDDAY WHERE UID = :UID AND ID = :ID";

// --- Create-or-upgrade group -------------------------------------------------

inline constexpr const char* kCreateDocSync =
    "CREATE TABLE DOCSYNC (ID_DOC CHAR(36) NOT NULL, ID_WEB CHAR(36) NOT NULL, ID_BUILD CHAR(36) NOT NULL, "
    "GLOBAL_PARENT_ID CHAR(36) NOT NULL, REC DATE NOT NULL)";
inline constexpr const char* kDocSyncIdx1 = "CREATE INDEX DocSync_IDX1 ON DOCSYNC (ID_DOC)";
inline constexpr const char* kDocSyncIdx2 = "CREATE INDEX DocSync_IDX2 ON DOCSYNC (ID_WEB)";
inline constexpr const char* kDocSyncIdx3 = "CREATE INDEX DocSync_IDX3 ON DOCSYNC (ID_BUILD)";
inline constexpr const char* kDocSyncIdx4 = "CREATE INDEX DocSync_IDX4 ON DOCSYNC (GLOBAL_PARENT_ID)";
inline constexpr const char* kDocSyncIdx5 = "CREATE INDEX DocSync_IDX5 ON DOCSYNC (REC)";
inline constexpr const char* kDocSyncIdx6 = "CREATE UNIQUE INDEX DocSync_IDX6 ON DOCSYNC (ID_DOC, ID_WEB)";
inline constexpr const char* kBuildingDelSyncTrigger =
    "CREATE OR ALTER TRIGGER TRG_BUILDING_DEL_SYNC FOR BUILDING ACTIVE AFTER DELETE POSITION 0 AS "
    "BEGIN DELETE FROM DOCSYNC WHERE ID_DOC = OLD.ID; END";
inline constexpr const char* kDogovorDelSyncTrigger =
    "CREATE OR ALTER TRIGGER TRG_DOGOVOR_DEL_SYNC FOR DOGOVOR ACTIVE AFTER DELETE POSITION 0 AS "
    "BEGIN DELETE FROM DOCSYNC WHERE ID_DOC = OLD.ID; END";

inline constexpr const char* kCreateResultat =
    "CREATE TABLE RESULTAT (ID TGUID, SUMM_VSE_S_NDS DOUBLE PRECISION, SUMM_VSE DOUBLE PRECISION, "
    "SUMM_PR_ZATRAT DOUBLE PRECISION, SUMM_ZP DOUBLE PRECISION, SUMM_ZT_RAB DOUBLE PRECISION, "
    "SUMM_MASH DOUBLE PRECISION, SUMM_ZT_MASH DOUBLE PRECISION, SUMM_MT DOUBLE PRECISION, "
    "SUMM_OB DOUBLE PRECISION, SUMM_NR DOUBLE PRECISION, SUMM_SP DOUBLE PRECISION, SUMM_DZ DOUBLE PRECISION, "
    "SUMM_MASH_Z DOUBLE PRECISION, SUMM_MT_Z DOUBLE PRECISION, SUMM_OB_Z DOUBLE PRECISION)";
inline constexpr const char* kResultatKey =
    "ALTER TABLE RESULTAT ADD CONSTRAINT PK_RESULTAT PRIMARY KEY (ID)";

inline constexpr const char* kCreateDirectory =
    "CREATE TABLE BUILD_DIRECTORY (ID TGUID, ID_PARENT TGUIDF, ID_PARENT_ROOT TGUID, NAME TNAME, "
    "DELETED SMALLINT, EDIT_DATE DATE NOT NULL, CREATE_DATE DATE NOT NULL, CREATE_USERID TGUID, "
    "CREATE_USERNAME USERNMDOM)";
inline constexpr const char* kDirectoryIdx1 =
    "CREATE UNIQUE INDEX BUILD_DIRECTORY_IDX1 ON BUILD_DIRECTORY (ID)";
inline constexpr const char* kDirectoryIdx2 =
    "CREATE INDEX BUILD_DIRECTORY_IDX2 ON BUILD_DIRECTORY (ID_PARENT)";
inline constexpr const char* kDirectoryIdx3 =
    "CREATE INDEX BUILD_DIRECTORY_IDX3 ON BUILD_DIRECTORY (ID_PARENT_ROOT)";
inline constexpr const char* kDirectoryBuildIdx =
    "CREATE INDEX BUILD_DIRECTORY_IDX_BUILD ON BUILD_DIRECTORY (ID_BUILDING)";
inline constexpr const char* kInsertRootFolder =
    "INSERT INTO BUILD_DIRECTORY (ID, ID_PARENT, ID_PARENT_ROOT, NAME, DELETED, EDIT_DATE, CREATE_DATE, "
    "CREATE_USERID, CREATE_USERNAME) VALUES ('0', NULL, '0', :NAME, 0, :NOW, :NOW, '', '')";
inline constexpr const char* kSelectRootFolder = "SELECT 1 FROM BUILD_DIRECTORY WHERE ID = '0'";

inline constexpr const char* kBuildingDirectoryIdx =
    "CREATE INDEX BUILDING_IDXDIRECTORY ON BUILDING (ID_DIRECTORY)";
inline constexpr const char* kBuildingDirectoryDefault =
    "ALTER TABLE BUILDING ALTER COLUMN ID_DIRECTORY SET DEFAULT '0'";
inline constexpr const char* kDogovorDirectoryIdx =
    "CREATE INDEX DOGOVOR_IDX_DIRECTORY ON DOGOVOR (ID_DIRECTORY)";

inline constexpr const char* kCreateUserFace =
    "CREATE TABLE BUILD_DOGOVOR_USERFACE (ID_BUILD TGUID, ID_USER TGUID, "
    "USERFACE BLOB SUB_TYPE 0 SEGMENT SIZE 80)";
inline constexpr const char* kUserFaceIdx1 =
    "CREATE INDEX BUILD_DOGOVOR_USERFACE_IDX1 ON BUILD_DOGOVOR_USERFACE (ID_BUILD)";
inline constexpr const char* kUserFaceIdx2 =
    "CREATE INDEX BUILD_DOGOVOR_USERFACE_IDX2 ON BUILD_DOGOVOR_USERFACE (ID_USER)";

inline constexpr const char* kCreateProjClassifiers =
    "CREATE TABLE PROJ_CLASSIFIERS (CL_ID TGUID, PR_ID TGUID, CODE CHAR(4), TITLE VARCHAR(254), "
    "SELECTED INTEGER, BODY BLOB SUB_TYPE 1 SEGMENT SIZE 1024)";
inline constexpr const char* kProjClassifiersIdx1 =
    "CREATE INDEX PROJ_CLASSIFIERS_IDX1 ON PROJ_CLASSIFIERS (CL_ID)";
inline constexpr const char* kProjClassifiersIdx2 =
    "CREATE INDEX PROJ_CLASSIFIERS_IDX2 ON PROJ_CLASSIFIERS (PR_ID)";
inline constexpr const char* kProjClassifiersIdx3 =
    "CREATE INDEX PROJ_CLASSIFIERS_IDX3 ON PROJ_CLASSIFIERS (CODE)";

inline constexpr const char* kCreateProjClasItems =
    "CREATE TABLE PROJ_CLAS_ITEMS (CL_ID TGUID, PR_ID TGUID, DOC_ID TGUIDF, OBJ_ID TGUIDF, IT_ID TGUIDF, "
    "FULLCODE CHAR(32), VAL DOUBLE PRECISION)";
inline constexpr const char* kProjClasItemsIdx10 =
    "CREATE INDEX PROJ_CLAS_ITEMS_IDX10 ON PROJ_CLAS_ITEMS (CL_ID)";
inline constexpr const char* kProjClasItemsIdx20 =
    "CREATE INDEX PROJ_CLAS_ITEMS_IDX20 ON PROJ_CLAS_ITEMS (PR_ID)";
inline constexpr const char* kProjClasItemsIdx30 =
    "CREATE INDEX PROJ_CLAS_ITEMS_IDX30 ON PROJ_CLAS_ITEMS (DOC_ID)";
inline constexpr const char* kProjClasItemsIdx40 =
    "CREATE INDEX PROJ_CLAS_ITEMS_IDX40 ON PROJ_CLAS_ITEMS (OBJ_ID)";
inline constexpr const char* kProjClasItemsIdx50 =
    "CREATE INDEX PROJ_CLAS_ITEMS_IDX50 ON PROJ_CLAS_ITEMS (PARENT_CL_ID, CL_ID, PARENT_FULLCODE)";

inline constexpr const char* kDefaultRights = "UPDATE BUILD_USERS SET BRIGHTS = 'RWS' WHERE BRIGHTS IS NULL";
inline constexpr const char* kUpsertRights =
    "UPDATE OR INSERT INTO BUILD_USERS (ID_BUILD, ID_USER, BRIGHTS) VALUES (:ID_BUILD, :ID_USER, :BRIGHTS)";
inline constexpr const char* kSelectRightsUsers = "SELECT ID_USER FROM BUILD_USERS WHERE ID_BUILD = :ID";
inline constexpr const char* kSelectFolderCreators =
    "SELECT ID, CREATE_USERID FROM BUILD_DIRECTORY ORDER BY ID";
inline constexpr const char* kSelectRootBuildings =
    "SELECT ID, CREATE_USERID FROM BUILDING WHERE ID = ID_PARENT_ROOT ORDER BY ID";
inline constexpr const char* kSelectRootObjects =
    "SELECT ID, CREATE_USERID FROM BUILDING WHERE ID_PARENT_ROOT = :ROOT AND ID_PARENT IS NOT NULL "
    "AND ID_PARENT <> '' ORDER BY ID";
inline constexpr const char* kSelectRootContracts =
    "SELECT ID, CREATE_USERID FROM DOGOVOR WHERE ID_BUILD_ROOT = :ROOT ORDER BY ID";
inline constexpr const char* kRootFolderRights =
    "UPDATE BUILD_USERS SET BRIGHTS = :BRIGHTS WHERE ID_BUILD = :ROOT AND ID_USER = :ROOT "
    "AND BRIGHTS IS DISTINCT FROM :BRIGHTS";

inline constexpr const char* kCreateSearch =
    "CREATE TABLE SEARCH_BLD (ID_BLD TGUID, ID_DOC TGUIDF, NUMBER CHAR(32), SHIFR CHAR(32), DELETED INTEGER, "
    "BODY BLOB SUB_TYPE 1 SEGMENT SIZE 256)";
inline constexpr const char* kSearchIdx1 = "CREATE INDEX SEARCH_BLD_IDX1 ON SEARCH_BLD (ID_BLD)";
inline constexpr const char* kSearchIdx2 = "CREATE INDEX SEARCH_BLD_IDX2 ON SEARCH_BLD (ID_DOC)";
inline constexpr const char* kSearchIdx3 =
    "CREATE UNIQUE INDEX SEARCH_BLD_IDX3 ON SEARCH_BLD (ID_BLD, ID_DOC)";
inline constexpr const char* kSearchIdx4 = "CREATE INDEX SEARCH_BLD_IDX4 ON SEARCH_BLD (DELETED)";
inline constexpr const char* kSearchIdx5 = "CREATE INDEX SEARCH_BLD_IDX5 ON SEARCH_BLD (NUMBER)";
inline constexpr const char* kSearchIdx6 = "CREATE INDEX SEARCH_BLD_IDX6 ON SEARCH_BLD (SHIFR)";
inline constexpr const char* kSearchIdx7 = "CREATE INDEX SEARCH_BLD_IDX7 ON SEARCH_BLD (ID_DOG)";

inline constexpr const char* kBuildingDeleteTrigger =
    "CREATE TRIGGER BUILDING_DELETE FOR BUILDING ACTIVE AFTER DELETE POSITION 0 AS "
    "BEGIN DELETE FROM SEARCH_BLD WHERE ID_BLD = OLD.ID; END";
inline constexpr const char* kDocsDeleteTrigger =
    "CREATE TRIGGER DOCS_DELETE FOR DOCUMENTS ACTIVE AFTER DELETE POSITION 0 AS "
    "BEGIN DELETE FROM SEARCH_BLD WHERE ID_DOC = OLD.SVOI; END";
inline constexpr const char* kDogovorDeleteTrigger =
    "CREATE TRIGGER DOGOVOR_DELETE FOR DOGOVOR ACTIVE AFTER DELETE POSITION 0 AS "
    "BEGIN DELETE FROM SEARCH_BLD WHERE ID_BLD = OLD.ID; END";
inline constexpr const char* kDogovorUpdoTrigger =
    "CREATE TRIGGER DOGOVOR_UPDO FOR DOGOVOR ACTIVE AFTER UPDATE POSITION 0 AS "
    "BEGIN UPDATE SEARCH_BLD SET DELETED = NEW.DELETED WHERE ID_BLD = OLD.ID "
    "AND (ID_DOC = '' OR ID_DOC IS NULL) AND ID_BLD = ID_DOG; END";
inline constexpr const char* kBuildingUpdoTrigger =
    "CREATE TRIGGER BUILDING_UPDO FOR BUILDING ACTIVE AFTER UPDATE POSITION 0 AS "
    "BEGIN UPDATE SEARCH_BLD SET DELETED = NEW.DELETED WHERE ID_BLD = OLD.ID "
    "AND (ID_DOC = '' OR ID_DOC IS NULL) AND (ID_DOG = '' OR ID_DOG IS NULL); END";

// Search rows of rows that still exist: a row without its contract or
// object keeps its mark rather than losing it to NULL.
inline constexpr const char* kContractSearchMarks =
    "UPDATE SEARCH_BLD S SET S.DELETED = (SELECT D.DELETED FROM DOGOVOR D WHERE D.ID = S.ID_BLD) "
    "WHERE (S.ID_DOC = '' OR S.ID_DOC IS NULL) AND S.ID_DOG = S.ID_BLD "
    "AND EXISTS (SELECT 1 FROM DOGOVOR D WHERE D.ID = S.ID_BLD)";
inline constexpr const char* kObjectSearchMarks =
    "UPDATE SEARCH_BLD S SET S.DELETED = (SELECT B.DELETED FROM BUILDING B WHERE B.ID = S.ID_BLD) "
    "WHERE (S.ID_DOC = '' OR S.ID_DOC IS NULL) AND (S.ID_DOG = '' OR S.ID_DOG IS NULL) "
    "AND EXISTS (SELECT 1 FROM BUILDING B WHERE B.ID = S.ID_BLD)";
inline constexpr const char* kDocumentSearchMarks =
    "UPDATE SEARCH_BLD S SET S.DELETED = IIF((SELECT D.FLOPT FROM DOCUMENTS D WHERE D.SVOI = S.ID_DOC) > 99, "
    "1, 0) "
    "WHERE S.ID_DOC IS NOT NULL AND S.ID_DOC <> ''";

// Folder rows of the buildings of type 1 that lack one, below the folder the
// building lies in.
inline constexpr const char* kSelectBuildingWithoutFolder =
    "SELECT FIRST 1 1 FROM BUILDING B JOIN BUILD_DIRECTORY D ON D.ID = B.ID_DIRECTORY "
    "WHERE B.B_TYPE = 1 AND NOT EXISTS (SELECT 1 FROM BUILD_DIRECTORY F WHERE F.ID = B.ID)";
inline constexpr const char* kInsertBuildingFolders =
    "INSERT INTO BUILD_DIRECTORY (ID, ID_PARENT, ID_PARENT_ROOT, NAME, DELETED, EDIT_DATE, CREATE_DATE, "
    "CREATE_USERID, CREATE_USERNAME, ID_BUILDING) "
    "SELECT B.ID, B.ID_DIRECTORY, D.ID_PARENT_ROOT, '', B.DELETED, CAST(:NOW AS DATE), CAST(:NOW AS DATE), "
    "B.CREATE_USERID, B.CREATE_USERNAME, B.ID FROM BUILDING B JOIN BUILD_DIRECTORY D ON D.ID = "
    "B.ID_DIRECTORY "
    "WHERE B.B_TYPE = 1 AND NOT EXISTS (SELECT 1 FROM BUILD_DIRECTORY F WHERE F.ID = B.ID)";
inline constexpr const char* kContractFolders =
    "UPDATE DOGOVOR SET ID_DIRECTORY = ID_BUILD_ROOT WHERE ID_DIRECTORY IS NULL AND ID_BUILD_ROOT IS NOT "
    "NULL";
inline constexpr const char* kFolderParents =
    "UPDATE BUILD_DIRECTORY F SET F.ID_PARENT = (SELECT B.ID_DIRECTORY FROM BUILDING B WHERE B.ID = F.ID) "
    "WHERE F.ID = F.ID_BUILDING AND EXISTS (SELECT 1 FROM BUILDING B WHERE B.ID = F.ID AND B.B_TYPE = 1 "
    "AND B.ID_DIRECTORY IS DISTINCT FROM F.ID_PARENT)";

inline constexpr const char* kCreateObjCreator =
    "CREATE TABLE OBJCREATOR (ID_OBJECT TGUID, CREATE_DATE DATE NOT NULL, CREATE_USERID TGUID, "
    "CREATE_USERNAME USERNMDOM)";
inline constexpr const char* kObjCreatorIdx1 =
    "CREATE UNIQUE INDEX OBJCREATOR_IDX1 ON OBJCREATOR (ID_OBJECT)";

inline constexpr const char* kCreateMarkers =
    "CREATE TABLE T_OBJ_MARKERS (OBJ_ID CHAR(36) NOT NULL, MARKER_ID CHAR(36) NOT NULL)";
inline constexpr const char* kMarkersIdx1 = "CREATE INDEX T_OBJ_MARKERS_IDX1 ON T_OBJ_MARKERS (OBJ_ID)";
inline constexpr const char* kMarkersIdx2 = "CREATE INDEX T_OBJ_MARKERS_IDX2 ON T_OBJ_MARKERS (MARKER_ID)";

inline constexpr const char* kCreateBoqDoc =
    "CREATE TABLE BOQ_DOC_CLAS_ITEMS (CL_ID TGUID, PR_ID TGUID, DOC_ID TGUIDF, OBJ_ID TGUIDF, IT_ID TGUIDF, "
    "FULLCODE CHAR(32), CHECKIN INTEGER, KT_VOL_T VARCHAR(128))";
inline constexpr const char* kBoqDocIdx10 =
    "CREATE INDEX BOQ_DOC_CLAS_ITEMS_IDX10 ON BOQ_DOC_CLAS_ITEMS (CL_ID)";
inline constexpr const char* kBoqDocIdx20 =
    "CREATE INDEX BOQ_DOC_CLAS_ITEMS_IDX20 ON BOQ_DOC_CLAS_ITEMS (PR_ID)";
inline constexpr const char* kBoqDocIdx30 =
    "CREATE INDEX BOQ_DOC_CLAS_ITEMS_IDX30 ON BOQ_DOC_CLAS_ITEMS (DOC_ID)";
inline constexpr const char* kBoqDocIdx40 =
    "CREATE INDEX BOQ_DOC_CLAS_ITEMS_IDX40 ON BOQ_DOC_CLAS_ITEMS (OBJ_ID)";
inline constexpr const char* kBoqDocIdx50 =
    "CREATE INDEX BOQ_DOC_CLAS_ITEMS_IDX50 ON BOQ_DOC_CLAS_ITEMS (FULLCODE)";

// Made with the old price column; the next step gives it its present form.
inline constexpr const char* kCreateBoqProj =
    "CREATE TABLE BOQ_PROJ_CLAS_ITEMS (CL_ID TGUID, PR_ID TGUID, IT_ID TGUIDF, FULLCODE CHAR(32), "
    "VOLUME_T VARCHAR(128), VIPOLN_T VARCHAR(128), PRICE DOUBLE PRECISION)";
inline constexpr const char* kBoqProjIdx10 =
    "CREATE INDEX BOQ_PROJ_CLAS_ITEMS_IDX10 ON BOQ_PROJ_CLAS_ITEMS (CL_ID)";
inline constexpr const char* kBoqProjIdx20 =
    "CREATE INDEX BOQ_PROJ_CLAS_ITEMS_IDX20 ON BOQ_PROJ_CLAS_ITEMS (PR_ID)";
inline constexpr const char* kBoqProjIdx30 =
    "CREATE INDEX BOQ_PROJ_CLAS_ITEMS_IDX30 ON BOQ_PROJ_CLAS_ITEMS (FULLCODE)";

inline constexpr const char* kCreateVipol =
    "CREATE TABLE PROJ_VIPOL (PR_ID TGUID, DOC_ID TGUIDF, OBJ_ID TGUIDF, IS_ID TGUIDF, NUMBERT CHAR(8), "
    "KT_VOL_T VARCHAR(128))";
inline constexpr const char* kVipolIdx10 = "CREATE INDEX PROJ_VIPOL_IDX10 ON PROJ_VIPOL (PR_ID)";
inline constexpr const char* kVipolIdx30 = "CREATE INDEX PROJ_VIPOL_IDX30 ON PROJ_VIPOL (DOC_ID)";
inline constexpr const char* kVipolIdx40 = "CREATE INDEX PROJ_VIPOL_IDX40 ON PROJ_VIPOL (OBJ_ID)";
inline constexpr const char* kVipolIdx50 = "CREATE INDEX PROJ_VIPOL_IDX50 ON PROJ_VIPOL (NUMBERT)";
inline constexpr const char* kVipolIdx60 = "CREATE INDEX PROJ_VIPOL_IDX60 ON PROJ_VIPOL (IS_ID)";

inline constexpr const char* kCreateTeamList =
    "CREATE TABLE T_TEAM_LIST (ID_BUILD TGUID, ID_USER TGUID, ID_TEAM_ROLE INTEGER, EDIT_DATE DATE, "
    "EDIT_USERID CHAR(36), EDIT_USERNAME VARCHAR(64))";
inline constexpr const char* kTeamListKey =
    "ALTER TABLE T_TEAM_LIST ADD CONSTRAINT PK_TEAM_LIST PRIMARY KEY (ID_BUILD, ID_USER)";
inline constexpr const char* kTeamListIdx1 = "CREATE INDEX T_TEAM_LIST_IDX1 ON T_TEAM_LIST (ID_BUILD)";
inline constexpr const char* kTeamListIdx2 = "CREATE INDEX T_TEAM_LIST_IDX2 ON T_TEAM_LIST (ID_USER)";

inline constexpr const char* kCreateTeamAct = "CREATE TABLE T_TEAM_ACT (ID_ACT TGUID, ID_USER TGUID)";
inline constexpr const char* kTeamActKey =
    "ALTER TABLE T_TEAM_ACT ADD CONSTRAINT PK_TEAM_ACT PRIMARY KEY (ID_ACT, ID_USER)";
inline constexpr const char* kTeamActIdx1 = "CREATE INDEX T_TEAM_ACT_IDX1 ON T_TEAM_ACT (ID_ACT)";
inline constexpr const char* kTeamActIdx2 = "CREATE INDEX T_TEAM_ACT_IDX2 ON T_TEAM_ACT (ID_USER)";

}  // namespace orven::prg_sql
