;;; eglot_test.el --- tabcompilers-lsp through Emacs's eglot and flymake  -*- lexical-binding: t -*-

;; Loads the configuration docs/editors.md shows for eglot (CONFIG, written
;; by editor_test.py), opens TABLE (an items.txt) and waits for flymake to
;; show the diagnostics of `waretab --check --diagnostics-format=json' on
;; the same text: the same lines, columns (Emacs counts characters: the
;; check's byte columns are converted), kinds and messages.
;;
;;   emacs --batch -l eglot_test.el   (Debian's site files put eglot on the load path)
;;
;; Exits with 1 and says why on failure.

(require 'json)
(require 'cl-lib)

(defun eglot-test-fail (format-string &rest args)
  (princ (concat "eglot_test: " (apply #'format format-string args) "\n") #'external-debugging-output)
  (kill-emacs 1))

(defun eglot-test-expected ()
  "The check's diagnostics of TABLE as (LINE COLUMN TEXT), COLUMN in characters."
  (let* ((output (with-temp-buffer
                   (call-process (getenv "WARETAB") nil t nil "--check" "--diagnostics-format=json"
                                 (getenv "TABLE"))
                   (buffer-string)))
         (report (json-parse-string output :object-type 'alist))
         (lines (with-temp-buffer
                  (set-buffer-multibyte nil)
                  (insert-file-contents-literally (getenv "TABLE"))
                  (split-string (buffer-string) "\n"))))
    (sort
     (mapcar (lambda (d)
               (let* ((line (alist-get 'line d))
                      (bytes (substring (nth (1- line) lines) 0 (1- (alist-get 'column d)))))
                 (list line (length (decode-coding-string bytes 'utf-8))
                       (alist-get 'message d))))
             (alist-get 'diagnostics report))
     (lambda (a b) (string< (format "%S" a) (format "%S" b))))))

(defun eglot-test-shown ()
  "Flymake's diagnostics of the current buffer in the form of `eglot-test-expected'."
  (sort
   (mapcar (lambda (d)
             (let ((begin (flymake-diagnostic-beg d)))
               (save-excursion
                 (goto-char begin)
                 (list (line-number-at-pos) (- (point) (line-beginning-position))
                       (flymake-diagnostic-text d)))))
           (flymake-diagnostics))
   (lambda (a b) (string< (format "%S" a) (format "%S" b)))))

(defun eglot-test-wait (predicate seconds)
  (let ((deadline (+ (float-time) seconds)))
    (while (and (not (funcall predicate)) (< (float-time) deadline))
      (accept-process-output nil 0.05))
    (funcall predicate)))

(condition-case failure
    (progn
      (load (getenv "CONFIG") nil t)
      (find-file (getenv "TABLE"))
      ;; eglot-ensure connects after the command that opened the file, on
      ;; post-command-hook, which a batch session never runs by itself.
      (run-hooks 'post-command-hook)
      (unless (eq major-mode 'conf-windows-mode)
        (eglot-test-fail "the table opened in %s" major-mode))
      (unless (eglot-test-wait (lambda () (eglot-current-server)) 20)
        (eglot-test-fail "eglot started no server"))
      (let ((expected (eglot-test-expected))
            (shown nil))
        (unless expected
          (eglot-test-fail "the table gives no diagnostics"))
        ;; eglot may add the code or the source to the message.
        (unless (eglot-test-wait
                 (lambda ()
                   (setq shown (eglot-test-shown))
                   (and (= (length shown) (length expected))
                        (cl-every (lambda (s e)
                                    (and (equal (car s) (car e)) (equal (cadr s) (cadr e))
                                         (string-match-p (regexp-quote (nth 2 e)) (nth 2 s))))
                                  shown expected)))
                 20)
          (eglot-test-fail "flymake shows\n%S\nwaretab --check finds\n%S" shown expected)))
      (princ "eglot_test: ok\n")
      (let ((server (eglot-current-server)))
        (when server (ignore-errors (eglot-shutdown server))))
      (kill-emacs 0))
  (error (eglot-test-fail "%S" failure)))

;;; eglot_test.el ends here
