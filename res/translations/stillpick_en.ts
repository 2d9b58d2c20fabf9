<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>app</name>
    <message>
        <source>Stillpick、Version %1</source>
        <translation>Stillpick, version %1</translation>
    </message>
    <message>
        <source>フレーム %1 を読み込めません</source>
        <translation>Cannot read frame %1</translation>
    </message>
    <message>
        <source>フレーム数</source>
        <translation>Frames</translation>
    </message>
    <message>
        <source>秒数</source>
        <translation>Seconds</translation>
    </message>
    <message>
        <source>動画ファイル (%1)</source>
        <translation>Movie files (%1)</translation>
    </message>
    <message>
        <source>すべてのファイル (*)</source>
        <translation>All files (*)</translation>
    </message>
    <message>
        <source>動画ファイルを開けません
%1
%2</source>
        <translation>Cannot open the movie
%1
%2</translation>
    </message>
    <message>
        <source>出力先フォルダが開けません</source>
        <translation>The output folder cannot be created</translation>
    </message>
    <message numerus="yes">
        <source>%1 %n個</source>
        <comment>the images of one kind</comment>
        <translation>
            <numerusform>%n %1</numerusform>
            <numerusform>%n %1</numerusform>
        </translation>
    </message>
    <message>
        <source>、</source>
        <comment>between the kinds of images</comment>
        <translation>, </translation>
    </message>
    <message>
        <source>出力先フォルダを選択</source>
        <translation>Choose the output folder</translation>
    </message>
    <message numerus="yes">
        <source>
書き出した画像: %n 枚</source>
        <translation>
            <numerusform>
Images written: %n</numerusform>
            <numerusform>
Images written: %n</numerusform>
        </translation>
    </message>
    <message>
        <source>動画ファイルが開かれていません</source>
        <translation>No movie is open</translation>
    </message>
    <message>
        <source>画像を書き出せませんでした
%1
%2</source>
        <translation>Could not write the image
%1
%2</translation>
    </message>
    <message>
        <source>ディスプレイがないためウィンドウを開けません (--export ならディスプレイなしで書き出せます)</source>
        <translation>Cannot open the window: there is no display (--export works without one)</translation>
    </message>
    <message numerus="yes">
        <source>枚</source>
        <translation>
            <numerusform>image</numerusform>
            <numerusform>images</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>フレーム</source>
        <translation>
            <numerusform>frame</numerusform>
            <numerusform>frames</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>出力先フォルダに既存の画像ファイルが%n個あります（%1）
ゴミ箱に移しますか？</source>
        <translation>
            <numerusform>The output folder already holds %n image (%1).
Move it to the trash?</numerusform>
            <numerusform>The output folder already holds %n images (%1).
Move them to the trash?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>出力先フォルダに既存の画像ファイルが%n個あります（%1）
削除しますか？（このフォルダにはゴミ箱がないため、元に戻せません）</source>
        <translation>
            <numerusform>The output folder already holds %n image (%1).
Delete it? This folder has no trash, so it cannot be restored.</numerusform>
            <numerusform>The output folder already holds %n images (%1).
Delete them? This folder has no trash, so they cannot be restored.</numerusform>
        </translation>
    </message>
    <message>
        <source>フォルダが指定されていません</source>
        <translation>No folder is given</translation>
    </message>
    <message>
        <source>フォルダを表示するファイルマネージャーを起動できません
%1</source>
        <translation>No file manager could be started to show the folder
%1</translation>
    </message>
    <message numerus="yes">
        <source>既存の画像をゴミ箱に移せませんでした (%n 個)
%1
%2</source>
        <translation>
            <numerusform>%n earlier image could not be moved to the trash
%1
%2</numerusform>
            <numerusform>%n earlier images could not be moved to the trash
%1
%2</numerusform>
        </translation>
    </message>
    <message>
        <source>フレーム %1（近似）</source>
        <comment>the keyframe near the position</comment>
        <translation>Frame %1 (keyframe preview)</translation>
    </message>
    <message>
        <source>フレーム %1</source>
        <comment>the frame at the position</comment>
        <translation>Frame %1</translation>
    </message>
    <message>
        <source>フレームの一覧を書き出せませんでした
%1
%2</source>
        <translation>Could not write the frame list
%1
%2</translation>
    </message>
    <message>
        <source>可変 fps</source>
        <comment>the frame rate of a movie whose frames are not evenly spaced</comment>
        <translation>variable frame rate</translation>
    </message>
    <message numerus="yes">
        <source>%1&#x3000;%n フレーム</source>
        <comment>length, frame count</comment>
        <translation>
            <numerusform>%1, %n frame</numerusform>
            <numerusform>%1, %n frames</numerusform>
        </translation>
    </message>
    <message>
        <source>%1&#x3000;%2</source>
        <comment>picture size, frame rate</comment>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>元の大きさ</source>
        <translation>Original size</translation>
    </message>
    <message>
        <source>縦横半分</source>
        <translation>Half size</translation>
    </message>
    <message>
        <source>幅×高さに収める</source>
        <translation>Shrink to fit width × height</translation>
    </message>
    <message>
        <source>幅を指定</source>
        <translation>Fixed width</translation>
    </message>
    <message>
        <source>画像の設定</source>
        <translation>Image Settings</translation>
    </message>
    <message>
        <source>書き出す画像の形式</source>
        <translation>The format of the images written</translation>
    </message>
    <message>
        <source>作業フォルダの settings.ini により、形式は %1 です</source>
        <translation>The format is %1, as settings.ini in the working folder says</translation>
    </message>
    <message>
        <source>画像の大きさ。縦横比は保たれます。「幅×高さに収める」は大きい画像だけを縮めます</source>
        <translation>The size of the images; their shape is kept. &quot;Shrink to fit width × height&quot; only shrinks images that are larger</translation>
    </message>
    <message>
        <source>画像の名前の型: {name} 動画の名前、{frame} フレーム番号 ({frame:06} で 6 桁)、{time} 時刻 (HH-MM-SS.mmm)</source>
        <translation>How images are named: {name} the movie&apos;s name, {frame} the frame number ({frame:06} for 6 digits), {time} the time (HH-MM-SS.mmm)</translation>
    </message>
    <message>
        <source>書き出した画像の一覧 (&lt;名前&gt;_frames.csv) も書き出す</source>
        <translation>Also save a frame list (&lt;name&gt;_frames.csv)</translation>
    </message>
    <message>
        <source>連続書出しの終わりに、フレーム番号、時刻、キーフレームか、ファイル名の一覧を画像の横に書き出します</source>
        <translation>At the end of an export, writes a list of frame numbers, times, keyframes and file names beside the images</translation>
    </message>
    <message>
        <source>形式</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>画質</source>
        <translation>Quality</translation>
    </message>
    <message>
        <source>大きさ</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>幅×高さ</source>
        <translation>Width × height</translation>
    </message>
    <message>
        <source>画像の名前</source>
        <translation>Image names</translation>
    </message>
    <message>
        <source>JPEG と WebP の画質 (1〜100)。大きいほどきれいで、ファイルも大きくなります。WebP の 100 は劣化なし</source>
        <translation>The quality of JPEG and WebP images (1 to 100). Higher looks better and makes larger files. WebP at 100 is lossless</translation>
    </message>
    <message numerus="yes">
        <source>書き出しを終えました。%1</source>
        <translation>
            <numerusform>Export finished: %n image written, %1</numerusform>
            <numerusform>Export finished: %n images written, %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>書き出しを中止しました: %n 枚を %1 に書き出しました</source>
        <translation>
            <numerusform>Export stopped: %n image written to %1</numerusform>
            <numerusform>Export stopped: %n images written to %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>書き出しを終えました: %n 枚を %1 に書き出しました</source>
        <translation>
            <numerusform>Export finished: %n image written to %1</numerusform>
            <numerusform>Export finished: %n images written to %1</numerusform>
        </translation>
    </message>
    <message>
        <source>書き出しを中止しました</source>
        <translation>Export stopped</translation>
    </message>
    <message>
        <source>書き出しを終えました</source>
        <translation>Export finished</translation>
    </message>
    <message>
        <source>フレーム %1 を書き出しました: %2</source>
        <translation>Frame %1 exported to %2</translation>
    </message>
    <message>
        <source>1 枚書き出しました</source>
        <translation>One frame exported</translation>
    </message>
    <message>
        <source>出力先フォルダはまだありません。画像を書き出すときに作ります
%1</source>
        <translation>The output folder does not exist yet; it is created when images are exported.
%1</translation>
    </message>
    <message>
        <source>はい</source>
        <comment>moves the earlier images to the trash</comment>
        <translation>Move to Trash</translation>
    </message>
    <message>
        <source>はい</source>
        <comment>deletes the earlier images for good</comment>
        <translation>Delete</translation>
    </message>
    <message>
        <source>いいえ</source>
        <comment>keeps the earlier images and exports beside them</comment>
        <translation>Keep and Export</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <comment>neither exports nor removes anything</comment>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>書き出しを実行中です。中止しますか？</source>
        <translation>An export is running. Stop it?</translation>
    </message>
    <message>
        <source>幅より小さい画像は拡大する</source>
        <translation>Enlarge images narrower than the width</translation>
    </message>
    <message>
        <source>「幅を指定」で、幅より小さいフレームを指定の幅まで拡大します。オフなら元の大きさのままです</source>
        <translation>With &quot;Fixed width&quot;, frames narrower than the width are enlarged to it; when off they keep their size</translation>
    </message>
    <message>
        <source>HDR (PQ)</source>
        <translation>HDR (PQ)</translation>
    </message>
    <message>
        <source>HDR (HLG)</source>
        <translation>HDR (HLG)</translation>
    </message>
    <message>
        <source>%1 (推定)</source>
        <comment>a colour matrix guessed from the picture size, the movie stating none</comment>
        <translation>%1 (guessed)</translation>
    </message>
    <message>
        <source>HDR (PQ、HLG) の動画を SDR の画像にする方法。mobius は中間の明るさと色をそのままに、明るい部分をなだらかに収めます。hable は全体が暗く、clip は明るい部分が白く飛びます</source>
        <translation>How HDR (PQ, HLG) movies become SDR images. mobius keeps the mid-tones and colours as they are and rolls the highlights off smoothly; hable makes the whole picture darker, clip burns out the highlights</translation>
    </message>
    <message>
        <source>8 ビット</source>
        <translation>8 bits</translation>
    </message>
    <message>
        <source>HDR の変換</source>
        <translation>HDR conversion</translation>
    </message>
    <message>
        <source>ビット数</source>
        <translation>Bit depth</translation>
    </message>
    <message>
        <source>書き込まない</source>
        <translation>None</translation>
    </message>
    <message>
        <source>撮影日時とカメラ</source>
        <translation>Capture time and camera</translation>
    </message>
    <message>
        <source>撮影日時、カメラと撮影場所 (GPS)</source>
        <translation>Capture time, camera and place (GPS)</translation>
    </message>
    <message>
        <source>動画にある撮影日時 (動画の作成日時＋フレームの時刻)、カメラ、撮影場所を画像に書き込みます。撮影場所は、画像を渡した相手にも見えます</source>
        <translation>Writes into the images what the movie tells: the capture time (the movie&apos;s creation time plus the frame&apos;s time), the camera and the place. Whoever gets the images can see the place</translation>
    </message>
    <message>
        <source>撮影情報</source>
        <translation>Metadata</translation>
    </message>
    <message>
        <source>間隔ごと</source>
        <translation>At the interval</translation>
    </message>
    <message>
        <source>間隔ごとに最もくっきりしたフレーム</source>
        <translation>The sharpest frame of each interval</translation>
    </message>
    <message>
        <source>場面ごとに 1 枚</source>
        <translation>One per shot</translation>
    </message>
    <message>
        <source>ほぼ同じフレームを飛ばす</source>
        <translation>No near-duplicates</translation>
    </message>
    <message>
        <source>N 枚を均等に</source>
        <translation>N evenly spread</translation>
    </message>
    <message>
        <source>キーフレームだけ</source>
        <translation>Keyframes only</translation>
    </message>
    <message>
        <source>連続書出しで書き出すフレーム: 間隔ごと、間隔ごとに最もくっきりしたもの、場面の切り替わりごとの最初のもの、最後の画像とほぼ同じものを飛ばしたもの (この 3 つはすべてのフレームを読みます)、範囲を時刻で均等に分けた N 枚、キーフレームだけ</source>
        <translation>The frames a continuous export writes: at the interval, the sharpest of each interval, the first of each shot, passing over those that look like the last image (these three read every frame), N spread evenly over the range by the movie&apos;s clock, or the keyframes only</translation>
    </message>
    <message>
        <source>フレームの選び方</source>
        <translation>Frames</translation>
    </message>
    <message>
        <source>枚数</source>
        <translation>Images</translation>
    </message>
    <message>
        <source>前回の設定を保存するファイルが通常のファイルではありません: %1
設定は読み込まず、保存もしません</source>
        <translation>The file that keeps the last settings is not a regular file: %1
The settings are neither read from it nor saved.</translation>
    </message>
    <message>
        <source>前回の設定を保存するファイルが大きすぎます (%2 MB を超えています): %1
設定は読み込まず、保存もしません</source>
        <translation>The file that keeps the last settings is too large (more than %2 MB): %1
The settings are neither read from it nor saved.</translation>
    </message>
    <message>
        <source>前回の設定を読み込めません: %1 (%2)
ファイルはそのままにし、設定は保存しません</source>
        <translation>The last settings cannot be read: %1 (%2)
The file is left as it is, and the settings are not saved.</translation>
    </message>
    <message>
        <source>前回の設定を保存するファイルに書き込めません: %1
今回変えた設定は次回に引き継がれません</source>
        <translation>The file that keeps the last settings cannot be written: %1
The settings changed now will not be kept for the next start.</translation>
    </message>
    <message>
        <source>設定を保存できませんでした: %1 (%2)</source>
        <translation>The settings could not be saved: %1 (%2)</translation>
    </message>
    <message>
        <source>16 ビット (PNG、TIFF)</source>
        <translation>16 bits (PNG, TIFF)</translation>
    </message>
    <message>
        <source>PNG と TIFF の 1 色あたりのビット数。16 ビットは 10 ビットなど 8 ビットより深い動画の階調をすべて残します</source>
        <translation>Bits per colour of PNG and TIFF images. 16 bits keep every level of a movie deeper than 8 bits (10 bits and the like)</translation>
    </message>
</context>
<context>
    <name>batch</name>
    <message>
        <source>書き出す動画ファイルを指定してください</source>
        <translation>No movie files given to export</translation>
    </message>
    <message>
        <source>--every と --every-seconds は一緒に指定できません</source>
        <translation>--every and --every-seconds cannot be used together</translation>
    </message>
    <message>
        <source>--from のフレーム (%1) が --to のフレーム (%2) より後ろです</source>
        <translation>The --from frame (%1) is after the --to frame (%2)</translation>
    </message>
    <message>
        <source>--jobs には 1 以上の整数を指定してください</source>
        <translation>--jobs needs a whole number of at least 1</translation>
    </message>
    <message>
        <source>%1: %2 と同じ名前の画像になるため書き出しません: %3</source>
        <translation>%1: not exported, as its images would have the same names as those of %2: %3</translation>
    </message>
    <message>
        <source>中断しました。書き出し済みの画像はそのまま残っています</source>
        <translation>Interrupted. The images already written are kept.</translation>
    </message>
    <message>
        <source>動画ファイルを開けません: %1 (%2)</source>
        <translation>Cannot open the movie: %1 (%2)</translation>
    </message>
    <message>
        <source>%1: 書き出すフレームがありません (フレーム数 %2, --from %3)</source>
        <translation>%1: no frames to export (%2 frames, --from %3)</translation>
    </message>
    <message>
        <source>%1: 画像を書き出せませんでした: %2 (%3)</source>
        <translation>%1: could not write the image: %2 (%3)</translation>
    </message>
    <message>
        <source>出力先フォルダに既存の画像があります: %1 (--replace で削除して書き出し、--keep で残したまま書き出し)</source>
        <translation>The output folder already holds images: %1 (--replace deletes them first, --keep writes beside them)</translation>
    </message>
    <message numerus="yes">
        <source>既存の画像を削除できませんでした (%n 個): %1</source>
        <translation>
            <numerusform>Could not delete %n earlier image: %1</numerusform>
            <numerusform>Could not delete %n earlier images: %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1  %n 枚  %2%  %3 fps  残り %4</source>
        <translation>
            <numerusform>%1  %n image  %2%  %3 fps  %4 left</numerusform>
            <numerusform>%1  %n images  %2%  %3 fps  %4 left</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1: 完了 %n 枚 → %2 (%3 秒, %4 fps)</source>
        <translation>
            <numerusform>%1: done, %n image → %2 (%3 s, %4 fps)</numerusform>
            <numerusform>%1: done, %n images → %2 (%3 s, %4 fps)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1: 失敗 (%n 枚書き出し済み)</source>
        <translation>
            <numerusform>%1: failed (%n image written)</numerusform>
            <numerusform>%1: failed (%n images written)</numerusform>
        </translation>
    </message>
    <message>
        <source>%1: 失敗</source>
        <translation>%1: failed</translation>
    </message>
    <message>
        <source>%1: スキップ</source>
        <translation>%1: skipped</translation>
    </message>
    <message numerus="yes">
        <source>%1: 中断 %n 枚 → %2</source>
        <translation>
            <numerusform>%1: interrupted, %n image → %2</numerusform>
            <numerusform>%1: interrupted, %n images → %2</numerusform>
        </translation>
    </message>
    <message>
        <source>出力先フォルダが開けません: %1 (%2)</source>
        <translation>The output folder cannot be created: %1 (%2)</translation>
    </message>
    <message>
        <source>%1: フレームの一覧を書き出せませんでした: %2 (%3)</source>
        <translation>%1: could not write the frame list: %2 (%3)</translation>
    </message>
    <message>
        <source>--pick は書き出さないフレームも見て選ぶため、--fast とは一緒に指定できません</source>
        <translation>--pick cannot be combined with --fast: it looks at the frames it does not write as well</translation>
    </message>
    <message>
        <source>警告: %1: %2</source>
        <translation>Warning: %1: %2</translation>
    </message>
    <message>
        <source>--every-seconds には 0 より大きい数を指定してください: %1</source>
        <translation>--every-seconds needs a number greater than 0: %1</translation>
    </message>
    <message>
        <source>--quality には 1 から 100 までの整数を指定してください: %1</source>
        <translation>--quality takes a whole number from 1 to 100: %1</translation>
    </message>
    <message>
        <source>--size には 幅x高さ (それぞれ 1〜%1) を指定してください: %2</source>
        <translation>--size takes WIDTHxHEIGHT (each 1 to %1): %2</translation>
    </message>
    <message>
        <source>--width には 1 から %1 までの整数を指定してください: %2</source>
        <translation>--width takes a whole number from 1 to %1: %2</translation>
    </message>
    <message>
        <source>--out にはフォルダを指定してください</source>
        <translation>--out needs a folder</translation>
    </message>
    <message>
        <source>--pick には sharpest、shots[=0〜1]、distinct[=0〜64] のどれかを指定してください: %1</source>
        <translation>--pick takes sharpest, shots[=0 to 1] or distinct[=0 to 64]: %1</translation>
    </message>
    <message>
        <source>N フレームごとに書き出します (既定 60)。</source>
        <translation>Write every N-th frame (default 60).</translation>
    </message>
    <message>
        <source>S 秒ごとに書き出します (フレームの間隔が一定の動画ではフレームレートでフレーム数に換算、一定でない動画では S 秒ごとの時刻に表示されているフレーム)。</source>
        <translation>Write a frame every S seconds (on a movie with evenly spaced frames, S is turned into frames with the frame rate; otherwise the frame on screen at every S seconds).</translation>
    </message>
    <message>
        <source>コマ送り再生（高速処理）: 書き出すフレームだけを読みます。</source>
        <translation>Fast mode: read only the frames to be written.</translation>
    </message>
    <message>
        <source>JPEG と WebP の画質 1〜100 (既定 100。WebP の 100 は劣化なし)。</source>
        <translation>Write JPEG and WebP images at this quality, 1 to 100 (default 100; WebP at 100 is lossless).</translation>
    </message>
    <message>
        <source>画像を幅 W × 高さ H に収まるまで縦横比を保って縮小します (例 1280x720)。</source>
        <translation>Shrink the images, keeping their shape, to fit within W × H (for example 1280x720).</translation>
    </message>
    <message>
        <source>--size と --width は一緒に指定できません</source>
        <translation>--size and --width cannot be used together</translation>
    </message>
    <message>
        <source>画像の幅を W にします (高さは縦横比を保ちます)。</source>
        <translation>Write the images W pixels wide, larger or smaller (the height keeps their shape).</translation>
    </message>
    <message>
        <source>出力先フォルダ (既定は動画ごとに、動画の横の「&lt;名前&gt;_images」)。</source>
        <translation>Write into this folder (default: for each movie, &quot;&lt;name&gt;_images&quot; beside it).</translation>
    </message>
    <message>
        <source>出力先フォルダに既存の画像があれば削除してから書き出します。</source>
        <translation>Delete for good the images already in the output folder (not to the trash), then write.</translation>
    </message>
    <message>
        <source>--replace と --keep は一緒に指定できません</source>
        <translation>--replace and --keep cannot be used together</translation>
    </message>
    <message>
        <source>出力先フォルダに既存の画像があっても残したまま書き出します。</source>
        <translation>Keep the images already in the output folder and write beside them.</translation>
    </message>
    <message>
        <source>同時に書き出す動画の数 (既定はコア数の半分、最低 1)。</source>
        <translation>Export this many movies at once (default: half the processor cores, at least 1).</translation>
    </message>
    <message>
        <source>書き出した画像の一覧 (フレーム番号、最初のフレームからの秒数、キーフレームか、ファイル名) を画像の横の「&lt;名前&gt;_frames.csv」に書き出します。</source>
        <translation>Write a list of the images written (frame number, seconds from the first frame, keyframe or not, file name) to &quot;&lt;name&gt;_frames.csv&quot; beside the images.</translation>
    </message>
    <message>
        <source>画像の名前の型: {name} 動画の名前、{frame} フレーム番号 ({frame:06} で 6 桁)、{time} 時刻 (HH-MM-SS.mmm)。既定は {name}_{frame:06}。</source>
        <translation>Name the images by this pattern: {name} the movie&apos;s name, {frame} the frame number ({frame:06} for 6 digits), {time} the time (HH-MM-SS.mmm). Default: {name}_{frame:06}.</translation>
    </message>
    <message>
        <source>写っているもので選びます (すべてのフレームを読みます。--fast とは併用不可): sharpest 間隔ごとに最もくっきりしたフレーム、shots[=T] 場面の切り替わりごとに最初のフレーム (T は 0〜1、切り替わりが前後の変化から抜け出る幅、既定 0.12)、distinct[=D] 最後に書き出した画像とほぼ同じフレームを飛ばす (D は 0〜64 の違いの大きさ、既定 6)。</source>
        <translation>Choose frames by what they show (reads every frame; cannot be combined with --fast): sharpest, the sharpest frame of each interval; shots[=T], the first frame of each shot (T, from 0 to 1, is how far a cut must stand out from the changes around it, default 0.12); distinct[=D], skip frames nearly the same as the last image written (D is a difference from 0 to 64, default 6).</translation>
    </message>
    <message>
        <source>読めないフレーム (壊れた部分) が範囲にあれば、終了コードを 1 にします。</source>
        <translation>Exit with status 1 when a frame of the range cannot be read (a damaged part of the movie).</translation>
    </message>
    <message>
        <source>エラーだけを表示します。</source>
        <translation>Show errors only.</translation>
    </message>
    <message>
        <source>%1 には %2 以上の整数を指定してください: %3</source>
        <translation>%1 needs a whole number of at least %2: %3</translation>
    </message>
    <message>
        <source>使い方を表示して終了します。</source>
        <translation>Show this help and exit.</translation>
    </message>
    <message>
        <source>バージョンを表示して終了します。</source>
        <translation>Show the version and exit.</translation>
    </message>
    <message>
        <source>ウィンドウを開かずに、指定した動画を連続書出しと同じ方法で画像に書き出します。</source>
        <translation>Export the given movies to images without opening the window, as &quot;Start export&quot; does.</translation>
    </message>
    <message>
        <source>動画ファイルから静止画を書き出します。</source>
        <translation>Turn movie files into still images.</translation>
    </message>
    <message>
        <source>動画ファイルの名前が空です</source>
        <translation>No movie file given</translation>
    </message>
    <message>
        <source>ローカルのファイルではありません: %1</source>
        <translation>Not a local file: %1</translation>
    </message>
    <message>
        <source>%1 は 1 回だけ指定してください</source>
        <translation>%1 may be given only once</translation>
    </message>
    <message>
        <source>不明なオプションです: %1</source>
        <translation>Unknown option: %1</translation>
    </message>
    <message>
        <source>オプションの指定が正しくありません: %1</source>
        <translation>Invalid option: %1</translation>
    </message>
    <message>
        <source>%1 は --export と一緒に指定してください</source>
        <translation>%1 can only be used with --export</translation>
    </message>
    <message>
        <source>ウィンドウで開ける動画は 1 つだけです (複数の動画は --export で書き出せます)</source>
        <translation>The window opens only one movie (--export can export several)</translation>
    </message>
    <message>
        <source>オプションの一覧: stillpick --help</source>
        <translation>Try &apos;stillpick --help&apos; for more information.</translation>
    </message>
    <message>
        <source>--progress には text か json を指定してください: %1</source>
        <translation>--progress takes text or json: %1</translation>
    </message>
    <message>
        <source>--manifest にはファイルを指定してください</source>
        <translation>--manifest takes a file</translation>
    </message>
    <message>
        <source>フォルダを指定したとき、その下のフォルダの動画も書き出します (--out の下では元のフォルダの構成を保ちます)。</source>
        <translation>For a folder, export the movies of its subfolders too (under --out the folders keep their layout).</translation>
    </message>
    <message>
        <source>同じ設定で書き出しが終わった動画を飛ばし、途中で終わった動画は最初から書き出し直します。動画ごとに出力先フォルダへ完了の記録「.&lt;名前&gt;.stillpick」を書きます。</source>
        <translation>Skip the movies already exported with the same settings and export the ones left unfinished again from the start. Each movie&apos;s output folder gets a completion record &quot;.&lt;name&gt;.stillpick&quot;.</translation>
    </message>
    <message>
        <source>進み具合の形式: text (既定) か json (標準エラー出力に 1 行 1 つの JSON オブジェクト)。</source>
        <translation>How progress is told: text (default) or json (one JSON object a line on standard error).</translation>
    </message>
    <message>
        <source>--progress と --quiet は一緒に指定できません</source>
        <translation>--progress and --quiet cannot be given together</translation>
    </message>
    <message>
        <source>動画ごとの設定、結果、画像 (フレーム番号と時刻)、読めないフレーム、時間を JSON で FILE に書き出します (終了時、中断されたときも)。</source>
        <translation>Write each movie&apos;s settings, outcome, images (frame index and time), unreadable frames and timings as JSON to FILE (at the end, after an interrupt too).</translation>
    </message>
    <message>
        <source>%1: 書き出しの記録を書き込めませんでした: %2 (%3)</source>
        <translation>%1: could not write the export&apos;s record: %2 (%3)</translation>
    </message>
    <message numerus="yes">
        <source>%1: 前回の書き出しのファイルを削除できません (%n 個): %2</source>
        <translation>
            <numerusform>%1: cannot delete %n file of the earlier export: %2</numerusform>
            <numerusform>%1: cannot delete %n files of the earlier export: %2</numerusform>
        </translation>
    </message>
    <message>
        <source>一覧 (--manifest) を書き込めませんでした: %1 (%2)</source>
        <translation>Could not write the manifest (--manifest): %1 (%2)</translation>
    </message>
    <message>
        <source>動画ファイル (パスまたは file:// の URI)。ウィンドウでは 1 つを開き、--export では 1 つ以上を書き出します (フォルダを指定すると中の動画を、内容で見分けて名前の順に)。</source>
        <translation>Movie file (a path or a file:// URI). The window opens one; --export exports one or more (for a folder, the movies in it, told by their content, in the order of their names).</translation>
    </message>
    <message>
        <source>フォルダを読めません: %1 (%2)</source>
        <translation>Cannot read the folder: %1 (%2)</translation>
    </message>
    <message>
        <source>フォルダとその下のフォルダに動画がありません: %1</source>
        <translation>No movie in the folder or its subfolders: %1</translation>
    </message>
    <message>
        <source>フォルダに動画がありません (下のフォルダは --recursive): %1</source>
        <translation>No movie in the folder (subfolders with --recursive): %1</translation>
    </message>
    <message numerus="yes">
        <source>%1: 書き出し済み %n 枚 → %2 (--resume)</source>
        <translation>
            <numerusform>%1: already done, %n image → %2 (--resume)</numerusform>
            <numerusform>%1: already done, %n images → %2 (--resume)</numerusform>
        </translation>
    </message>
    <message>
        <source>--tonemap には mobius、hable、reinhard、clip のどれかを指定してください: %1</source>
        <translation>--tonemap takes one of mobius, hable, reinhard and clip: %1</translation>
    </message>
    <message>
        <source>--depth には 8 か 16 を指定してください: %1</source>
        <translation>--depth takes 8 or 16: %1</translation>
    </message>
    <message>
        <source>HDR (PQ、HLG) の動画を SDR の画像にするトーンマッピング: mobius (既定。中間の明るさと色をそのままに、明るい部分をなだらかに収める)、hable、reinhard、clip。</source>
        <translation>The tone mapping that makes HDR (PQ, HLG) movies SDR images: mobius (the default: mid-tones and colours as they are, highlights rolled off smoothly), hable, reinhard or clip.</translation>
    </message>
    <message>
        <source>--metadata には none、time、all のどれかを指定してください: %1</source>
        <translation>--metadata takes none, time or all: %1</translation>
    </message>
    <message>
        <source>画像に書き込む撮影情報: none なし、time 撮影日時とカメラ、all それに撮影場所 (GPS) も (既定 all。動画にある情報だけ)。</source>
        <translation>What the images are told of their frames: none nothing, time the capture time and the camera, all the place (GPS) as well (default all; only what the movie has).</translation>
    </message>
    <message>
        <source>%1 にはフレーム番号か時刻 (1:30.5、0:01:30.500、90.5s) を指定してください: %2</source>
        <translation>%1 takes a frame index or a time (1:30.5, 0:01:30.500, 90.5s): %2</translation>
    </message>
    <message>
        <source>%1: フレーム番号でも時刻 (1:30.5、0:01:30.500、90.5s) でもありません: %2</source>
        <translation>%1: neither a frame index nor a time (1:30.5, 0:01:30.500, 90.5s): %2</translation>
    </message>
    <message>
        <source>--at-file のファイルを読めません: %1</source>
        <translation>Cannot read the file of --at-file: %1</translation>
    </message>
    <message>
        <source>%1 の %2 行目</source>
        <translation>%1, line %2</translation>
    </message>
    <message>
        <source>--at-file のファイルに時刻がありません: %1</source>
        <translation>The file of --at-file holds no time: %1</translation>
    </message>
    <message>
        <source>範囲の最初から最後までを動画の時刻で均等に分けて、ちょうど N 枚書き出します (フレームが N より少なければすべて)。</source>
        <translation>Write exactly N images spread evenly over the range by the movie&apos;s clock, its first and last frame included (every frame when there are fewer than N).</translation>
    </message>
    <message>
        <source>指定した時刻かフレームだけを書き出します (カンマ区切り。時刻は 1:30.5、0:01:30.500、90.5s、数字だけならフレーム番号)。</source>
        <translation>Write only the given times or frames (comma-separated; a time as 1:30.5, 0:01:30.500 or 90.5s, digits alone a frame index).</translation>
    </message>
    <message>
        <source>--at と --at-file は一緒に指定できません</source>
        <translation>--at and --at-file cannot be given together</translation>
    </message>
    <message>
        <source>--at の時刻かフレームを FILE から読みます (1 行に 1 つ)。</source>
        <translation>Read the times or frames of --at from FILE (one a line).</translation>
    </message>
    <message>
        <source>範囲のキーフレームだけを書き出します (画像の名前はフレーム番号のまま)。</source>
        <translation>Write only the keyframes of the range (the images are still named by their frame index).</translation>
    </message>
    <message>
        <source>このフレームか時刻から書き出します (フレームは 0 から数えて、含む。時刻は 1:30.5 など。既定 0)。</source>
        <translation>Export from this frame or time (frames counted from 0, included; a time such as 1:30.5; default 0).</translation>
    </message>
    <message>
        <source>このフレームか時刻まで書き出します (含む。既定は最後のフレーム)。</source>
        <translation>Export up to this frame or time (included; default the last frame).</translation>
    </message>
    <message>
        <source>--from の時刻が --to の時刻より後ろです</source>
        <translation>The time of --from lies after the time of --to</translation>
    </message>
    <message>
        <source>--count、--at (--at-file)、--keyframes は互いにも、--every、--every-seconds、--pick とも一緒に指定できません</source>
        <translation>--count, --at (--at-file) and --keyframes cannot be given together, nor with --every, --every-seconds or --pick</translation>
    </message>
    <message>
        <source>--from の時刻 %1 秒は動画の終わり (%2 秒) より後ろです</source>
        <translation>The time of --from, %1 s, lies past the movie&apos;s end (%2 s)</translation>
    </message>
    <message>
        <source>--at の %1 は動画の終わりより後ろです (フレーム数 %2、最後のフレームは %3 秒)</source>
        <translation>%1 of --at lies past the movie&apos;s end (%2 frames, the last at %3 s)</translation>
    </message>
    <message>
        <source>--format には jpg、png、webp、tiff のどれかを指定してください: %1</source>
        <translation>--format takes jpg, png, webp or tiff: %1</translation>
    </message>
    <message>
        <source>画像の形式 jpg、png、webp または tiff (既定は settings.ini の指定、なければ jpg)。</source>
        <translation>Write the images as jpg, png, webp or tiff (default: what settings.ini says, else jpg).</translation>
    </message>
    <message>
        <source>PNG と TIFF の 1 色あたりのビット数 (既定 8)。16 にすると 8 ビットより深い動画の階調をすべて残します (JPEG と WebP は 8 ビット)。</source>
        <translation>Bits per colour of PNG and TIFF images (default 8). 16 keeps every level of a movie deeper than 8 bits (JPEG and WebP are 8 bits).</translation>
    </message>
</context>
<context>
    <name>platform</name>
    <message>
        <source>数字を入力してください。</source>
        <translation>Please enter a number.</translation>
    </message>
</context>
<context>
    <name>res</name>
    <message>
        <source>開く動画ファイルのパス。入力して別の欄へ移ると開きます。動画ファイルをウィンドウにドロップしても開けます</source>
        <translation>The path of the movie to open: type it and move to another field to open it. You can also drop a movie file on the window.</translation>
    </message>
    <message>
        <source>画像を書き出すフォルダ。動画を開くと、動画の横の「&lt;名前&gt;_images」になります。なければ書き出すときに作ります</source>
        <translation>The folder the images are written to. Opening a movie proposes &quot;&lt;name&gt;_images&quot; beside it; a folder that does not exist is created when images are written.</translation>
    </message>
    <message>
        <source>何フレーム (または何秒) ごとに 1 枚書き出すか</source>
        <translation>Write one image every this many frames (or seconds)</translation>
    </message>
    <message>
        <source>終了</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>Stillpick を終了します</source>
        <translation>Quit Stillpick</translation>
    </message>
    <message>
        <source>動画ファイル</source>
        <translation>Movie file</translation>
    </message>
    <message>
        <source>画像出力先フォルダ</source>
        <translation>Output folder</translation>
    </message>
    <message>
        <source>連続書出し&#x3000;開始</source>
        <translation>Start export</translation>
    </message>
    <message>
        <source>開始マークから終了マークまで、出力間隔ごとのフレームを画像として出力先フォルダに書き出します</source>
        <translation>Write a frame every interval, from the start mark to the end mark, as images into the output folder</translation>
    </message>
    <message>
        <source>出力間隔</source>
        <translation>Interval</translation>
    </message>
    <message>
        <source>タイムライン: 位置線、開始マーク、終了マークをドラッグして動かします。マークの間の帯が書き出す範囲です。右クリックでメニューを開きます</source>
        <translation>Timeline: drag the position line, the start mark or the end mark. The band between the marks is the range to export. Right-click for the menu.</translation>
    </message>
    <message>
        <source>中止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>実行中の書き出しを中止します。書き出し済みの画像は残ります</source>
        <translation>Stop the running export; the images already written are kept</translation>
    </message>
    <message>
        <source>・・・</source>
        <translation>Browse…</translation>
    </message>
    <message>
        <source>開く動画ファイルを選びます</source>
        <translation>Choose a movie file to open</translation>
    </message>
    <message>
        <source>画像の出力先フォルダを選びます</source>
        <translation>Choose the folder for the images</translation>
    </message>
    <message>
        <source>位置線のフレームを表示します。動画ファイルをドロップすると開きます。右クリックでメニューを開きます</source>
        <translation>The frame at the position line. Drop a movie file here to open it; right-click for the menu.</translation>
    </message>
    <message>
        <source>画像フォルダを開く -エクスプローラ</source>
        <translation>Open image folder</translation>
    </message>
    <message>
        <source>出力先フォルダをファイルマネージャで開きます</source>
        <translation>Open the output folder in the file manager</translation>
    </message>
    <message>
        <source>コマ送り再生（高速処理）</source>
        <translation>Fast mode (skip frames in between)</translation>
    </message>
    <message>
        <source>オン: 書き出すフレームだけを読み、その間のフレームは読み飛ばします (プレビューにも書き出すフレームだけが出ます)。間隔が大きいほど速くなります。
オフ: 範囲のフレームをすべて順に読み、表示します。</source>
        <translation>On: only the frames to be written are read; the frames between them are skipped, and the preview shows only the frames written. The larger the interval, the more time this saves.
Off: every frame of the range is read and shown in turn.</translation>
    </message>
    <message>
        <source>位置線を出力間隔だけ戻します</source>
        <translation>Move the position line back by the interval</translation>
    </message>
    <message>
        <source>位置線を 1 フレーム戻します</source>
        <translation>Move the position line back one frame</translation>
    </message>
    <message>
        <source>位置線を 1 フレーム進めます</source>
        <translation>Move the position line forward one frame</translation>
    </message>
    <message>
        <source>位置線を出力間隔だけ進めます</source>
        <translation>Move the position line forward by the interval</translation>
    </message>
    <message>
        <source>１枚書出し</source>
        <translation>Export This Frame</translation>
    </message>
    <message>
        <source>位置線のフレームを 1 枚の画像として出力先フォルダに書き出します</source>
        <translation>Write the frame at the position line as one image into the output folder</translation>
    </message>
    <message>
        <source>バージョン情報</source>
        <translation>About</translation>
    </message>
    <message>
        <source>バージョンとライセンスを表示します</source>
        <translation>Show the version and the license</translation>
    </message>
    <message>
        <source>動画切り出しテスト</source>
        <translation>Clip test</translation>
    </message>
    <message>
        <source>動画切り出しのテスト (開発用)</source>
        <translation>Clip extraction test (for developers)</translation>
    </message>
    <message>
        <source>フレーム数</source>
        <translation>Frames</translation>
    </message>
    <message>
        <source>出力間隔の単位をフレーム数と秒数で切り替えます</source>
        <translation>Switch the interval between frames and seconds</translation>
    </message>
    <message>
        <source>動画から静止画を書き出すツール</source>
        <translation>Turns movies into still images</translation>
    </message>
    <message>
        <source>ライセンス: GPL-3.0-or-later</source>
        <translation>License: GPL-3.0-or-later</translation>
    </message>
    <message>
        <source>このフレームから開始</source>
        <translation>Set Start Mark at Position Line</translation>
    </message>
    <message>
        <source>このフレームで終了</source>
        <translation>Set End Mark at Position Line</translation>
    </message>
    <message>
        <source>開始フレームへ移動</source>
        <translation>Go to start mark</translation>
    </message>
    <message>
        <source>終了フレームへ移動</source>
        <translation>Go to end mark</translation>
    </message>
    <message>
        <source>Stillpick について</source>
        <translation>About Stillpick</translation>
    </message>
    <message>
        <source>開いている動画の大きさ、フレームレート、長さ、フレーム数</source>
        <translation>The open movie&apos;s picture size, frame rate, length and number of frames</translation>
    </message>
    <message>
        <source>画像の設定…</source>
        <translation>Image Settings…</translation>
    </message>
</context>
<context>
    <name>texts</name>
    <message>
        <source>画像の名前の型が空です</source>
        <translation>The image name pattern is empty</translation>
    </message>
    <message>
        <source>画像の名前の型に / や .. は使えません (出力フォルダーの外に書き出すことになります): %1</source>
        <translation>The image name pattern cannot contain / or .. (images would be written outside the output folder): %1</translation>
    </message>
    <message>
        <source>画像の名前の型に使えない項目があります: %1 (使えるのは {name} {frame} {frame:06} {time} です)</source>
        <translation>The image name pattern has an unknown field: %1 (the fields are {name} {frame} {frame:06} {time})</translation>
    </message>
    <message>
        <source>画像の名前の型の { と } が対になっていません: %1</source>
        <translation>The { and } of the image name pattern do not match: %1</translation>
    </message>
    <message>
        <source>画像の名前の型には {frame} か {time} を入れてください (どの画像も同じ名前になります): %1</source>
        <translation>The image name pattern needs {frame} or {time} (otherwise every image gets the same name): %1</translation>
    </message>
    <message>
        <source>ファイルが見つかりません</source>
        <translation>File not found</translation>
    </message>
    <message>
        <source>フォルダです</source>
        <translation>It is a folder</translation>
    </message>
    <message>
        <source>通常のファイルではありません</source>
        <translation>Not a regular file</translation>
    </message>
    <message>
        <source>読み取りが許可されていません</source>
        <translation>No permission to read it</translation>
    </message>
    <message>
        <source>動画ファイルとして読めません</source>
        <translation>Not readable as a movie</translation>
    </message>
    <message>
        <source>再生できる映像がありません</source>
        <translation>No video that can be played</translation>
    </message>
    <message>
        <source>ほかのファイルを読み込む形式 (プレイリストなど) は開けません</source>
        <translation>Formats that read other files (playlists and the like) cannot be opened</translation>
    </message>
    <message>
        <source>映像のサイズが大きすぎます</source>
        <translation>The picture is too large</translation>
    </message>
    <message>
        <source>
画像は %1 で書き出します</source>
        <translation>
Images are written as %1</translation>
    </message>
    <message>
        <source>設定ファイルが通常のファイルではありません: %1</source>
        <translation>The settings file is not a regular file: %1</translation>
    </message>
    <message>
        <source>設定ファイルを読み込めません: %1</source>
        <translation>Cannot read the settings file: %1</translation>
    </message>
    <message>
        <source>設定ファイルの画像の拡張子が正しくありません: 「%1」 (%2)
英数字 %3 文字までの拡張子を指定してください</source>
        <translation>The image extension in the settings file is not valid: &quot;%1&quot; (%2)
Give an extension of up to %3 letters and digits</translation>
    </message>
    <message numerus="yes">
        <source>読めないフレームが %n 枚ありました (%1)</source>
        <translation>
            <numerusform>%n frame could not be read (%1)</numerusform>
            <numerusform>%n frames could not be read (%1)</numerusform>
        </translation>
    </message>
    <message>
        <source>ディスクに空きがありません</source>
        <translation>The disk is full</translation>
    </message>
    <message>
        <source>書き込みが許可されていません</source>
        <translation>No permission to write</translation>
    </message>
    <message>
        <source>読み取り専用の場所です</source>
        <translation>The location is read-only</translation>
    </message>
    <message>
        <source>フォルダがありません</source>
        <translation>The folder does not exist</translation>
    </message>
    <message>
        <source>フォルダではありません</source>
        <translation>Not a folder</translation>
    </message>
    <message>
        <source>同じ名前のフォルダがあります</source>
        <translation>A folder of the same name is in the way</translation>
    </message>
    <message>
        <source>名前が長すぎます</source>
        <translation>The name is too long</translation>
    </message>
    <message>
        <source>入出力エラーです</source>
        <translation>Input/output error</translation>
    </message>
    <message>
        <source>画像の名前が作れません（拡張子: %1）</source>
        <translation>Cannot make an image name (extension: %1)</translation>
    </message>
    <message>
        <source>書き出すフレームがありません</source>
        <translation>No frame to write</translation>
    </message>
    <message>
        <source>この形式の画像は書き出せません（%1）</source>
        <translation>Images of this format cannot be written (%1)</translation>
    </message>
    <message>
        <source>書き込めません (%1)</source>
        <translation>Cannot write (%1)</translation>
    </message>
    <message>
        <source>Dolby Vision プロファイル 5 の映像は、ほかの形式と互換の基本レイヤーがないため正しい色に変換できません</source>
        <translation>Dolby Vision profile 5 cannot be converted to its true colours: it has no base layer that other formats share</translation>
    </message>
</context>
<context>
    <name>timeline</name>
    <message>
        <source>出力枚数: %1</source>
        <translation>%1 images will be exported</translation>
    </message>
</context>
<context>
    <name>view</name>
    <message>
        <source>動画ファイルをドロップできます</source>
        <translation>Drop a movie file here</translation>
    </message>
</context>
</TS>
